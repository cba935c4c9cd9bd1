// Reads unit files ahead of a walk, on a thread of its own: while the walk
// reads one unit and looks up the names it uses, the helper thread reads
// another that the walk will come to, so that a walk that must read its
// units (the first one of a project, or one without a cache) takes the
// time of the two threads together, not of one after the other.
//
// The helper reads through a file system and a finder of its own, made
// for the same project: scanning a unit depends only on the files, the
// folders, the symbols and the dialect, so its scan is the one the walk
// would make. The walk hands over each unit it will read (Want) and takes
// the scan when it comes to it (Take); a unit the helper has not started
// yet is the walk's to read, and the helper never reads it then.
//
// One walk thread uses an object; the helper thread is its own. The
// destructor stops the helper and waits for it. The finder given lives as
// long as this object, and its lookups may be taken over by the walk's
// finder after Stop.
#ifndef TARNWICK_ENGINE_SCAN_AHEAD_H_
#define TARNWICK_ENGINE_SCAN_AHEAD_H_

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/unit_finder.h"
#include "engine/unit_scan.h"
#include "pascal/defines.h"
#include "pascal/preprocessor.h"
#include "platform/file_system.h"

namespace tarnwick {

class TScanAhead {
 public:
  // `finder` reads through `fs`; both are the helper's from now on.
  TScanAhead(std::unique_ptr<TFileSystem> fs,
             std::unique_ptr<TUnitFinder> finder, const TDefines& global,
             const TDialect& dialect);
  ~TScanAhead();
  TScanAhead(const TScanAhead&) = delete;
  TScanAhead& operator=(const TScanAhead&) = delete;

  // The walk will read the unit file `path`.
  void Want(const std::string& path);
  // The scan of `path` when the helper has made it or is making it (then
  // waits for it); nothing when it has not started it, which it then never
  // will.
  std::optional<TUnitScan> Take(const std::string& path);

  // Stops the helper and waits for it; the scans not taken are dropped.
  void Stop();
  // Whether the helper was started: only when some unit was wanted.
  bool started() const;
  // The helper's finder, with the lookups its readings made: only after
  // Stop.
  const TUnitFinder& finder() const { return *finder_; }
  // How many scans the helper made that the walk took, and how many it
  // made that wait to be taken.
  size_t given() {
    std::lock_guard<std::mutex> lock(mutex_);
    return given_;
  }
  size_t ready() {
    std::lock_guard<std::mutex> lock(mutex_);
    return read_.size();
  }

 private:
  enum class TState { kWanted, kReading, kRead, kFailed };
  void Run();

  std::unique_ptr<TFileSystem> fs_;
  std::unique_ptr<TUnitFinder> finder_;
  TDefines global_;  // frozen: each unit's copy shares its symbols
  const TDialect dialect_;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  // Guarded by mutex_: the units wanted, in order; the helper takes the
  // last one still wanted, the one the walk comes to latest.
  std::vector<std::string> wanted_;
  std::unordered_map<std::string, TState> states_;
  std::unordered_map<std::string, TUnitScan> read_;
  size_t given_ = 0;
  std::thread thread_;  // started by the first Want, on the walk's thread
  // Whether it was: Stop leaves the thread joined, and its lookups are
  // still to be taken after that.
  bool started_ = false;
};

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_SCAN_AHEAD_H_
