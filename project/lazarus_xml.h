// Lazarus' way of addressing its XML files (.lpi, .lpk, .lps,
// packagefiles.xml), as its TXMLConfig does: a path "A/B/C" names the
// attribute C of the element B below the element A, starting at the
// document's root element. Lists come in two shapes: the older one counts
// its items (<Units Count="2"><Unit0/><Unit1/></Units>), the newer one
// repeats one name (<RequiredPkgs><Item/><Item/></RequiredPkgs>).
//
// Free functions over pugixml nodes; what they return points into the
// document, which must outlive it.
#ifndef TARNWICK_PROJECT_LAZARUS_XML_H_
#define TARNWICK_PROJECT_LAZARUS_XML_H_

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// The element at `path` ("A/B", no attribute) below `from`; empty when a
// step is missing. An empty path is `from` itself.
pugi::xml_node LazElement(pugi::xml_node from, std::string_view path);

// The attribute at `path` ("A/B/Value"), or `fallback` when it is missing.
std::string LazValue(pugi::xml_node from, std::string_view path,
                     std::string_view fallback = "");
// "True"/"False" in any letter case; `fallback` for anything else.
bool LazBool(pugi::xml_node from, std::string_view path, bool fallback);
// A decimal integer; `fallback` when missing or not a number that fits.
int LazInt(pugi::xml_node from, std::string_view path, int fallback);

// The items of the list element `list`, in order. With a Count attribute
// (or `counted`), the items are the elements named `item` plus a number
// from `first` to first + Count - 1, missing ones skipped; otherwise every
// child element named `item`. Linear in the list's children, whatever
// Count says.
std::vector<pugi::xml_node> LazListItems(pugi::xml_node list,
                                         std::string_view item, int first = 1,
                                         bool counted = false);

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_LAZARUS_XML_H_
