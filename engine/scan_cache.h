// The scans of a project's unit files kept on disk between runs of the
// terminal tool: a walk over files that have not changed takes each scan
// from the cache, after checking the stamps of the files it read (by stat
// alone) and that its include lookups find the same files, so it reads no
// source for the walk. A search reads each unit file to search it, except
// those whose kept grams (engine/text_grams.h) show that they cannot hold
// the text: a unit file a search has read keeps its grams.
// A file that changed is scanned again, and the cache written anew. The
// walk's lookups of unit and include files are kept too, with the stamps
// of the folders they looked into: while none of those changed, the next
// walk lists no folder either. What only a viewer of the source wants of a
// scan (its include directives and skipped ranges) is not kept.
//
// One cache file per project and reading, in the cache folder: the
// reading is the key, made of the project file, the program's build, the
// symbols and dialect every unit starts with and the finder's rules and
// folders. One file rather than one per unit: a run then opens one file
// more than the sources, not twice as many, and writes at most one.
//
// The cache may be deleted at any time. It is written to a temporary file
// that is then renamed over the old one, so two runs at once each leave a
// whole file, and a reader never sees half of one; a file that is
// damaged, cut short or not ours is scanned over and written again. A
// cache that cannot be read or written costs time, never a result.
//
// Lives for one walk; the file system must outlive it.
#ifndef TARNWICK_ENGINE_SCAN_CACHE_H_
#define TARNWICK_ENGINE_SCAN_CACHE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/unit_scan.h"
#include "engine/unit_walk.h"
#include "platform/file_system.h"
#include "platform/read_buffer.h"

namespace tarnwick {

class TScanCache {
 public:
  // `folder` is the cache folder (a Windows path; "" for none: every scan
  // is made, nothing is read or written). `project` names the project
  // file; `program` tells one build of the program from another (a newer
  // one may read sources otherwise).
  TScanCache(TFileSystem& fs, std::string folder, std::string project,
             std::string program);

  // A file changed this recently (nanoseconds, by its modification time)
  // may change again within the same tick of the file system's clock,
  // keeping its stamp: a scan that read one is not kept. Two seconds, the
  // coarsest clock of the file systems in use (FAT), and one to spare.
  static constexpr int64_t kRecentNs = 3'000'000'000;

  // Makes the walk of `options` take its scans from this cache.
  void Attach(TWalkOptions* options);

  // The walk's scan of one unit file (TWalkOptions::scan).
  TUnitScan Scan(const TScanRequest& request);

  // After the walk `walk` (which holds the scans' uses clauses: the walk
  // took them), while its finder lives: writes the cache file when the
  // walk made scans or lookups, or no longer needed some of those kept.
  // False when it could not be written; nothing else comes of that.
  bool Save(const TWalkResult& walk);

  // The cache file, once the first scan has named it ("" before).
  const std::string& file() const { return file_; }
  // The walk's scans taken from the cache, and those made.
  size_t reused() const { return reused_; }
  size_t scanned() const { return scanned_; }
  // Of those reused, the unit files a search passed over unread: their
  // kept grams ruled the search out.
  size_t passed_over() const { return passed_over_; }

 private:
  // On the first scan: the key, and the file read.
  void Open(const TScanRequest& request);
  // A scan from the file, whose grams may still lie in the file's bytes.
  struct TKept {
    TUnitScan scan;
    std::string_view grams;  // into bytes_ when scan.grams is empty
    std::string_view Grams() const {
      return scan.grams.empty() ? grams : std::string_view(scan.grams);
    }
  };
  // Keeps `scan` for the file, and gives what the walk needs of it.
  TUnitScan Keep(TUnitScan scan, std::string_view grams = {});
  // Keeps a scan just made, unless it must not be kept.
  TUnitScan KeepFresh(TUnitScan scan);
  TUnitScan Fresh(const TScanRequest& request);
  // What `scan` makes of a unit whose kept scan `stale` no longer holds.
  // When the new scan is too recent to keep, the stale one stays in the
  // file instead: it never holds again, so the next run scans the unit
  // anew, and a file being edited does not make every run write the
  // whole cache file.
  TUnitScan Rescan(TKept stale, const std::function<TUnitScan()>& scan);
  // Whether scans made for `hook` keep their text's grams: for a search,
  // when there is a file to keep them in.
  bool WantsGrams(const TScanTextHook& hook) const;
  // The scan `scan` makes with `hook` (or one that also sums up the text
  // it reads), with the text's grams when WantsGrams.
  TUnitScan ScanWithGrams(
      const TScanTextHook& hook,
      const std::function<TUnitScan(const TScanTextHook*)>& scan);

  TFileSystem& fs_;
  std::string folder_;
  std::string project_;
  std::string program_;
  int64_t started_ns_;  // the time the cache was made, as files tell it
  bool opened_ = false;
  TUnitFinder* finder_ = nullptr;  // the walk's
  // The folders of the lookups kept, checked, and how many lookups.
  std::vector<std::pair<std::string, TFileSystem::TStamp>> folders_;
  size_t lookups_stored_ = 0;
  std::string key_;
  std::string file_;
  // The file as read: the kept scans' grams are views into it.
  TReadBuffer bytes_;
  // From the file, by unit path; taken out as the walk uses them.
  std::unordered_map<std::string, TKept> kept_;
  // The walk's scans in the order used, for the file to write.
  std::vector<TKept> used_;
  size_t stored_ = 0;  // how many scans the file held
  bool changed_ = false;
  size_t reused_ = 0;
  size_t scanned_ = 0;
  size_t passed_over_ = 0;
};

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_SCAN_CACHE_H_
