// The scan cache's file as bytes: the scans of one project's unit files
// for one reading of them, which the file's key names (the symbols, the
// dialect, the folders; see engine/scan_cache.h).
//
// The file starts with a magic text, a format version, the length of the
// rest and a checksum of it. Everything after is one string table (every
// path and name once) and the scans, numbers as variable-length integers.
// A reader trusts nothing it has not checked: a file of another version or
// key, cut short, damaged anywhere, or made by anyone else decodes to
// nothing, and the caller scans again. Plain functions of bytes; the
// caller owns what they return.
#ifndef TARNWICK_ENGINE_SCAN_STORE_H_
#define TARNWICK_ENGINE_SCAN_STORE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/unit_scan.h"

namespace tarnwick {

// Bumped whenever the bytes or what a scan holds change.
constexpr uint32_t kScanFileVersion = 3;

// What a cache file holds for its key.
struct TScanFile {
  std::vector<TUnitScan> scans;  // each a scan that was read
  // The lookups of the walk that made the scans, and the folders they
  // looked into with their stamps (a size of -1: no such folder); both
  // empty when they are not to be kept.
  TLookupMemo lookups;
  std::vector<std::pair<std::string, TFileSystem::TStamp>> folders;
  bool operator==(const TScanFile&) const = default;
};

// The file for `key` holding `scans`, `lookups` and `folders`.
std::string EncodeScanFile(
    std::string_view key, const std::vector<const TUnitScan*>& scans,
    const TLookupMemo& lookups = {},
    const std::vector<std::pair<std::string, TFileSystem::TStamp>>& folders =
        {});

// What `bytes` hold into `*file` (replacing what it held), when they are a
// whole, undamaged file of this version for `key`; false, with `*file`
// empty, otherwise. With `grams`, the scans' grams (the bulk of a file)
// are not copied: they go there as views into `bytes`, one a scan, and the
// scans' own are left empty.
bool DecodeScanFile(std::string_view bytes, std::string_view key,
                    TScanFile* file,
                    std::vector<std::string_view>* grams = nullptr);

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_SCAN_STORE_H_
