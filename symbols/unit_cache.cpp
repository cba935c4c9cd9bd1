/*
 * Keeps unit readings on disk, each in a file named from a hash of its key, and takes one back
 * only when the record decodes, carries the exact key asked for, and the sources say its files and
 * include lookups still hold. A key is the sources' reading key plus the program stamp and the
 * reading's shape, so another build, other defines or another stopping point each lead to a
 * different file. Store and StoreRecord write only when every file read is older than the run's
 * start by kRecentNs. The loaded_ and stored_ counters grow only on success.
 */
#include "symbols/unit_cache.h"

#include <chrono>

#include "platform/cache_file.h"
#include "platform/cache_folder.h"

namespace tarnwick {

namespace {

// Folds each byte in by xor and then a multiply, wrapping modulo 2^64. Equal keys always give the
// same file name, but different keys may share one, which Load and Spells catch by comparing the
// kept key.
uint64_t Fnv(std::string_view text) {
  uint64_t h = 0xCBF29CE484222325ULL;
  for (unsigned char c : text) h = (h ^ c) * 0x100000001B3ULL;
  return h;
}

// Nanoseconds since the epoch on the system clock, the scale that Settled compares file
// modification times against.
int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The clock is read once here, so Settled measures every file against the start of the run, not
// the moment of storing.
TUnitCache::TUnitCache(std::string folder)
    : folder_(std::move(folder)),
      program_(ProgramStamp()),
      started_ns_(NowNs()) {}

std::string TUnitCache::UserFolder() {
  const std::string folder = UserCacheFolder(true);
  return folder.empty() ? "" : folder + "/symbols";
}

std::string TUnitCache::Key(TUnitSources& sources, const std::string& path,
                            bool interface_only) const {
  const std::string reading = sources.ReadingKey(path);
  // An empty reading key means this reading must not be kept, so the result stays empty instead of
  // gaining the suffixes below.
  if (reading.empty()) return "";
  return reading + "program " + program_ + "\n" +
         (interface_only ? "interface\n" : "whole\n");
}

std::string TUnitCache::FileOf(const std::string& key) const {
  static const char kHex[] = "0123456789abcdef";
  uint64_t h = Fnv(key);
  std::string name(16, '0');
  // Fills the 16 hex digits from the last one backwards, so h = 0x1F gives "000000000000001f";
  // every name is 16 lower-case hex digits plus ".idx".
  for (int i = 15; i >= 0; --i, h >>= 4) name[i] = kHex[h & 15];
  return folder_ + "/" + name + ".idx";
}

bool TUnitCache::Load(TUnitSources& sources, const std::string& path,
                      bool interface_only, TNameTable& names, TUnitIndex* index,
                      bool* whole, std::vector<TKeptWarning>* warnings) {
  if (folder_.empty()) return false;
  // A whole reading serves for one that stops at the implementation.
  for (const bool shape : {interface_only, false}) {
    const std::string key = Key(sources, path, shape);
    if (key.empty()) return false;
    std::string bytes;
    TKeptReading kept;
    // Every check must pass: a readable file no larger than kMaxRecordSize, a decodable record,
    // the exact key (so a collision or a swapped file is refused), the shape asked for, and
    // unchanged files and include lookups.
    if (ReadCacheFile(FileOf(key), kMaxRecordSize, &bytes) &&
        DecodeRecord(bytes, names, &kept) && kept.key == key &&
        kept.interface_only == shape &&
        sources.StillHolds(path, kept.files, kept.includes)) {
      *index = std::move(kept.index);
      *whole = !shape;
      *warnings = std::move(kept.warnings);
      ++loaded_;
      return true;
    }
    // With interface_only false the list is {false, false}, so the loop stops after one whole try;
    // with it true, a miss on the interface-only key falls through to the whole key.
    if (!interface_only) break;
  }
  return false;
}

int TUnitCache::Spells(TUnitSources& sources, const std::string& path,
                       std::string_view text) {
  if (folder_.empty()) return -1;
  const std::string key = Key(sources, path, false);
  if (key.empty()) return -1;
  std::string bytes;
  TKeptReading kept;
  std::vector<std::string> texts;
  // Only a whole reading answers: a record that stops at the implementation gives -1 even when it
  // still holds, and only the record's head and its name texts are decoded.
  if (!ReadCacheFile(FileOf(key), kMaxRecordSize, &bytes) ||
      !DecodeRecordHead(bytes, &kept, &texts) || kept.key != key ||
      kept.interface_only ||
      !sources.StillHolds(path, kept.files, kept.includes))
    return -1;
  for (const std::string& t : texts) {
    if (t == text) return 1;
  }
  return 0;
}

void TUnitCache::Store(TUnitSources& sources, const std::string& path,
                       bool interface_only, const TPreprocessor& source,
                       const TUnitIndex& index, const TNameTable& names,
                       const std::vector<TKeptWarning>& warnings) {
  TKeptReading kept;
  // Nothing is written when the reading cannot be described or when one of its files changed too
  // recently for its stamp to be trusted.
  if (!Describe(sources, path, interface_only, source, &kept) ||
      !Settled(kept.files))
    return;
  kept.warnings = warnings;
  kept.index = index;
  if (WriteCacheFile(FileOf(kept.key), EncodeRecord(kept, names))) ++stored_;
}

bool TUnitCache::Describe(TUnitSources& sources, const std::string& path,
                          bool interface_only, const TPreprocessor& source,
                          TKeptReading* kept) const {
  if (folder_.empty()) return false;
  kept->key = Key(sources, path, interface_only);
  kept->interface_only = interface_only;
  return !kept->key.empty() &&
         sources.ReadingOf(source, &kept->files, &kept->includes);
}

void TUnitCache::StoreRecord(TUnitSources& sources, const std::string& path,
                             const TKeptReading& kept,
                             std::string_view record) {
  if (folder_.empty() || kept.key.empty() || !Settled(kept.files) ||
      kept.key != Key(sources, path, kept.interface_only))
    return;
  if (WriteCacheFile(FileOf(kept.key), record)) ++stored_;
}

bool TUnitCache::Settled(const std::vector<TReadFile>& files) const {
  for (const TReadFile& file : files) {
    // With started_ns_ = 10 s and kRecentNs = 3 s, a file stamped 7.5 s is too recent (7.5 > 7),
    // while one stamped exactly 7 s counts as settled.
    if (file.stamp.mtime_ns > started_ns_ - kRecentNs) return false;
  }
  return true;
}

}  // namespace tarnwick
