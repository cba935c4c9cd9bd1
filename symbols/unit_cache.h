// The readings of units kept on disk between runs, so that a query after
// an edit reads only the files that changed: each unit's reading (its
// TUnitIndex, with the files it read and their stamps, the include lookups
// it made and the warnings it gave) is one file in the cache folder,
// $XDG_CACHE_HOME/tarnwick/symbols/ (see platform/cache_folder.h).
//
// A reading is found by its key: the unit's path, the symbols and mode it
// started with (TUnitSources::ReadingKey), whether it stopped at the
// implementation, and the program's own build. It is taken only when every
// file it read still has its stamp (found without reading the file) and
// every include lookup finds the same file again; otherwise the unit is
// read afresh and its file written anew. A whole reading serves for one
// that would stop at the implementation.
//
// The cache may be deleted at any time. Files are written to a temporary
// file and renamed (platform/cache_file.h), so two processes may use it at
// once; a file that is damaged, cut short, of another version or not ours
// is refused (index_codec.h) and written again. A reading of a file
// changed within the last kRecentNs is not kept: the file's clock may not
// have ticked since, and a later change could keep its stamp. A cache
// that cannot be read or written costs time, never a result.
//
// A TUnitCache lives for one run (its clock starts when it is made) and is
// borrowed by the symbol index. Not thread-safe, but for its const
// methods, which helper threads may call with sources of their own.
#ifndef TARNWICK_SYMBOLS_UNIT_CACHE_H_
#define TARNWICK_SYMBOLS_UNIT_CACHE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "pascal/preprocessor.h"
#include "symbols/index_codec.h"
#include "symbols/names.h"
#include "symbols/unit_index.h"
#include "symbols/unit_sources.h"

namespace tarnwick {

class TUnitCache {
 public:
  // `folder` is the cache's folder, a host path; "" keeps nothing.
  explicit TUnitCache(std::string folder);

  static constexpr int64_t kRecentNs = 3'000'000'000;
  // Files larger than this are not ours.
  static constexpr size_t kMaxRecordSize = size_t{256} << 20;

  // The folder of the user's cache for readings ("" when there is none).
  static std::string UserFolder();

  // The kept reading of the unit file `path` as `sources` reads it now,
  // stopping at the implementation when `interface_only`, when one still
  // holds: into `*index` (its names entered into `names`), `*whole` telling
  // whether it is a whole reading, and the warnings it gave into
  // `*warnings`. False when there is none.
  bool Load(TUnitSources& sources, const std::string& path, bool interface_only,
            TNameTable& names, TUnitIndex* index, bool* whole,
            std::vector<TKeptWarning>* warnings);

  // Whether the kept whole reading of the unit file `path`, when one
  // still holds, uses the name `text` (upper case) anywhere: 1 yes, 0 no,
  // -1 when there is no such reading to tell. Decodes no index.
  int Spells(TUnitSources& sources, const std::string& path,
             std::string_view text);

  // Whether a kept whole reading of `path` still holds (as Spells tells).
  bool Holds(TUnitSources& sources, const std::string& path) {
    return Spells(sources, path, "") >= 0;
  }

  // Keeps the reading `source` (from sources.Open, read to its end) made
  // of `path` into `index`, with the warnings it gave.
  void Store(TUnitSources& sources, const std::string& path,
             bool interface_only, const TPreprocessor& source,
             const TUnitIndex& index, const TNameTable& names,
             const std::vector<TKeptWarning>& warnings);

  // What a reading `source` (from sources.Open, read to its end) of
  // `path` is kept under: into `*kept`, its key, extent, files and
  // include lookups. False when it cannot be kept.
  bool Describe(TUnitSources& sources, const std::string& path,
                bool interface_only, const TPreprocessor& source,
                TKeptReading* kept) const;

  // Keeps a record made elsewhere (index_codec.h) of the reading of `path`
  // as `sources` reads it now, `kept` what it holds but the index: nothing
  // when its key is not that of such a reading.
  void StoreRecord(TUnitSources& sources, const std::string& path,
                   const TKeptReading& kept, std::string_view record);

  // Whether readings are kept at all.
  bool keeps() const { return !folder_.empty(); }

  // What this run did: readings taken from the cache, and kept in it.
  size_t loaded() const { return loaded_; }
  size_t stored() const { return stored_; }

 private:
  // The key of the reading of `path` through `sources` (whole or stopping
  // at the implementation); "" when it must not be kept.
  std::string Key(TUnitSources& sources, const std::string& path,
                  bool interface_only) const;
  // Whether every file read is old enough for its stamp to tell a change.
  bool Settled(const std::vector<TReadFile>& files) const;
  std::string FileOf(const std::string& key) const;

  std::string folder_;
  std::string program_;
  int64_t started_ns_;
  size_t loaded_ = 0;
  size_t stored_ = 0;
};

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_UNIT_CACHE_H_
