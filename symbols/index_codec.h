// A unit's reading as bytes, for keeping it on disk between runs: the
// TUnitIndex, the files it read with their stamps, the include lookups it
// made and the warnings it gave. Compact: numbers are variable-length,
// names are written once each and referred to by number, and the name
// table's next links are not written (they are made again).
//
// A record is the payload behind a header: a magic word, the format's
// version, the payload's size and a checksum of it. DecodeRecord trusts
// nothing: a record that is cut short, damaged, of another version or not
// ours at all, or whose numbers point outside the vectors they index (or
// make a scope its own ancestor), is refused whole, so that nothing the
// resolver follows can lead out of bounds or round in a circle.
//
// Plain functions over values the caller owns.
#ifndef TARNWICK_SYMBOLS_INDEX_CODEC_H_
#define TARNWICK_SYMBOLS_INDEX_CODEC_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "symbols/names.h"
#include "symbols/unit_index.h"
#include "symbols/unit_sources.h"

namespace tarnwick {

struct TKeptWarning {
  std::string path;  // as the warning gave it (a host path)
  int line = 0;
  std::string text;
  bool operator==(const TKeptWarning&) const = default;
};

// Everything kept of one reading.
struct TKeptReading {
  std::string key;  // what the reading was made under (unit_cache.h)
  bool interface_only = false;
  std::vector<TReadFile> files;
  std::vector<TIncludeLookup> includes;
  std::vector<TKeptWarning> warnings;
  TUnitIndex index;
};

// The record of `reading`, whose names are those of `names`.
std::string EncodeRecord(const TKeptReading& reading, const TNameTable& names);

// The reading `bytes` holds, its names entered into `names`; false when
// the record cannot be trusted (then `*reading` is unspecified, and
// `names` may hold a few more names, which costs nothing).
bool DecodeRecord(std::string_view bytes, TNameTable& names,
                  TKeptReading* reading);

// All of the reading `bytes` holds but its index, which is left empty, and
// the texts of the names its index uses into `*name_texts` (in no order
// that means anything); `names` is left alone. Cheaper than DecodeRecord,
// for telling whether a unit spells a name. False when the record cannot
// be trusted as far as it is read.
bool DecodeRecordHead(std::string_view bytes, TKeptReading* reading,
                      std::vector<std::string>* name_texts);

// The payload alone, without the header (for the fuzz target).
bool DecodePayload(std::string_view payload, TNameTable& names,
                   TKeptReading* reading);
bool DecodePayloadHead(std::string_view payload, TKeptReading* reading,
                       std::vector<std::string>* name_texts);

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_INDEX_CODEC_H_
