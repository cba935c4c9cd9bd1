// Reads units for a symbol index ahead, on helper threads: while the
// index reads one unit, the helpers read others it will come to, so that
// reading a project's units takes the time of the threads together, not
// of one after the other.
//
// A helper reads through sources of its own (files, folders, symbols and
// mode the same as the index's) into a name table of its own, and hands
// each reading over with its names spelt out (portable_names.h), for the
// index to number in its own table. The index takes the units in its
// order (Take); each helper takes the last unit no one has started, the
// one the index comes to latest, and a unit the index comes to before any
// helper started it is the index's to read. Before the units it was
// given, a helper finds and reads the units named, in the order named, up
// to their implementations: resolving the first given units needs them at
// once. After the given units, it reads those the named units' interfaces
// use in turn.
//
// When the cache keeps readings, the helper also makes the reading's
// record (index_codec.h), under the cache's key for it (unit_cache.h), so
// that the index can keep it as it is.
//
// One thread takes; the helpers are their own. The destructor stops the
// helpers and waits for them. The cache, when given, must outlive this
// object: helpers call its const methods.
#ifndef TARNWICK_SYMBOLS_INDEX_AHEAD_H_
#define TARNWICK_SYMBOLS_INDEX_AHEAD_H_

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "symbols/index_codec.h"
#include "symbols/portable_names.h"
#include "symbols/unit_cache.h"
#include "symbols/unit_sources.h"

namespace tarnwick {

// What one helper reads through, with whatever that borrows: made on the
// taking thread, then used on the helper's alone.
class TAheadSources {
 public:
  virtual ~TAheadSources() = default;
  virtual TUnitSources& sources() = 0;
};
// Null when no sources can be made (then there is no helper).
using TAheadSourcesMaker = std::function<std::unique_ptr<TAheadSources>()>;

// A reading a helper made: what a kept reading holds, its index's names
// numbered by `spellings`, and its record when it is to be kept ("" when
// not).
struct TAheadReading {
  TKeptReading kept;
  TNameSpellings spellings;
  std::string record;
};

class TIndexAhead {
 public:
  // Up to `helpers` threads reading the units `paths` whole, each through
  // sources `make` gives; fewer when it gives none or no thread can be had.
  // Also the units named `names` (upper case), before those, and after
  // them, in turn, the units the named ones' interfaces use; each up to
  // its implementation, as the index reads the units that others use
  // (TSymbolIndex::LoadUnit), and found by the helper's sources
  // (TUnitSources::FileOf).
  TIndexAhead(const std::vector<std::string>& paths,
              const std::vector<std::string>& names,
              const TAheadSourcesMaker& make, size_t helpers,
              const TUnitCache* cache);
  ~TIndexAhead();
  TIndexAhead(const TIndexAhead&) = delete;
  TIndexAhead& operator=(const TIndexAhead&) = delete;

  // The reading of `path` (whole, or up to its implementation), when a
  // helper made it or is making it (then waits for it); nothing when none
  // started it, which none will then, or when its file could not be read.
  // Where the interface is asked for and the helpers read the unit whole:
  // with `whole_serves`, that reading once a helper has started it;
  // otherwise, or when none has, nothing, and it stays theirs, to be taken
  // when the whole is asked for.
  std::optional<TAheadReading> Take(const std::string& path,
                                    bool interface_only = false,
                                    bool whole_serves = false);
  // Stops the helpers and waits for them; the readings not taken are
  // dropped.
  void Stop();

  size_t helpers() const { return threads_.size(); }
  // How many readings were taken, and how many wait to be taken.
  size_t given() {
    std::lock_guard<std::mutex> lock(mutex_);
    return given_;
  }
  size_t ready() {
    std::lock_guard<std::mutex> lock(mutex_);
    return read_.size();
  }

  // How many helpers are worth starting on this machine: one fewer than
  // its processors, at most a few (each lists the project's folders anew).
  static size_t HelpersForMachine();

 private:
  enum class TState { kWanted, kReading, kRead, kGone };
  struct TUnit {
    TState state = TState::kWanted;
    bool interface_only = false;
  };
  void Run(TUnitSources* sources);
  // Wants the units named in `names` that are not known yet (the lock
  // held).
  void WantNames(const std::vector<std::string>& names);

  const TUnitCache* cache_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_.
  bool stopping_ = false;
  std::vector<std::string> wanted_;  // in the taker's order
  size_t unstarted_;                 // wanted_[0, unstarted_) may be wanted
  std::unordered_map<std::string, TUnit> units_;
  std::deque<std::string> first_names_;  // to find first, in order
  std::vector<std::string> names_;       // to find last, last first
  std::unordered_set<std::string> named_;
  size_t busy_ = 0;  // helpers reading or finding
  std::unordered_map<std::string, TAheadReading> read_;
  size_t given_ = 0;
  // The helpers' own sources, then the helpers (started once the rest is
  // made, joined before the sources go).
  std::vector<std::unique_ptr<TAheadSources>> sources_;
  std::vector<std::thread> threads_;
};

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_INDEX_AHEAD_H_
