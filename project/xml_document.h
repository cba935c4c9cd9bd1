// One XML file read for a project reader (.lpi, .lpk, .dproj,
// packagefiles.xml): loaded through the TFileSystem with a size cap, parsed
// by pugixml, and able to tell the line of any node for a message.
//
// The parse is safe for files from anywhere: pugixml skips a DOCTYPE with
// its internal subset and never expands an entity other than the five
// predefined ones and character references, so neither nested entities
// ("billion laughs") nor external entities (SYSTEM "file:...") are
// expanded, and no other file is ever opened. Attribute values keep their
// line breaks and tabs as written (Lazarus keeps scripts in them).
//
// A TXmlDocument owns its DOM and the text it was parsed from; the nodes it
// hands out live as long as the document. Not copyable (the nodes point into
// it).
#ifndef TARNWICK_PROJECT_XML_DOCUMENT_H_
#define TARNWICK_PROJECT_XML_DOCUMENT_H_

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tarnwick {

class TXmlDocument {
 public:
  // Larger files are refused unparsed: no project file comes near this.
  static constexpr size_t kMaxBytes = 32u << 20;

  enum class TStatus {
    kRead,        // parsed
    kUnreadable,  // the file cannot be read
    kMalformed,   // not well-formed XML, or too large: see error()
  };

  TXmlDocument() = default;
  TXmlDocument(const TXmlDocument&) = delete;
  TXmlDocument& operator=(const TXmlDocument&) = delete;

  // Reads `path` (a Windows path) and parses it. On kMalformed, error()
  // says "HOSTPATH:LINE: TEXT".
  TStatus Load(TFileSystem& fs, const std::string& path);
  // Parses `text` as the contents of the file `host_path` (the name used in
  // messages).
  TStatus Parse(std::string text, const std::string& host_path);

  // The document's root element (<CONFIG> in Lazarus files); empty when
  // nothing was parsed.
  pugi::xml_node Root() const { return doc_.document_element(); }
  // The 1-based line of `node` (or of an attribute's element), 0 when it
  // is unknown.
  int LineOf(pugi::xml_node node) const;
  // The 1-based line of a byte offset into the text.
  int LineAt(ptrdiff_t offset) const;

  const std::string& host_path() const { return host_path_; }
  const std::string& error() const { return error_; }

 private:
  std::string text_;  // the parsed text, which the document points into
  std::string host_path_;
  std::string error_;
  std::vector<size_t> line_starts_;  // offsets where each line starts
  pugi::xml_document doc_;
};

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_XML_DOCUMENT_H_
