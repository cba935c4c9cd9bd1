// The symbol index of a project that keeps changing: a language server's.
// After every walk of the project, Take brings the index up to date with
// as little reading as it can: the units whose files changed (their
// stamps tell) are read again, and only their answers and those of the
// units that depend on them are forgotten. A change of settings (symbols,
// target, mode, search paths) or of where a unit's file lies starts a new
// index.
//
// Reading and resolving the rest is Work, done a slice at a time so that
// a server can answer requests between slices; `check` is called between
// units and may throw to stop (what was done stays done). Requests may
// use the index at any time after Take: it reads what they need then.
//
// Files are stamped when the units that read them come into the index:
// call Settle after every use of index() that may have read units, before
// the files can change again. The project given to Take must stay alive
// (its finder reads the files) until the next Take. Owns the index; the
// file system must outlive it. Not thread-safe.
#ifndef TARNWICK_SYMBOLS_LIVE_SYMBOLS_H_
#define TARNWICK_SYMBOLS_LIVE_SYMBOLS_H_

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/exact_project.h"
#include "platform/file_system.h"
#include "symbols/finder_sources.h"
#include "symbols/symbol_index.h"

namespace tarnwick {

class TLiveSymbols {
 public:
  TLiveSymbols(TFileSystem& fs, TWarningSink warn);
  ~TLiveSymbols();
  TLiveSymbols(const TLiveSymbols&) = delete;
  TLiveSymbols& operator=(const TLiveSymbols&) = delete;

  // Takes a new walk of the project (see above). Cheap unless files
  // changed: it compares stamps and reads the changed units again.
  void Take(const TExactProject& project);

  // Reads the project's units not read yet, then resolves those not
  // resolved, until all are or `budget` has passed. True when all are.
  bool Work(const std::function<void()>& check,
            std::chrono::milliseconds budget = std::chrono::hours(1));
  // True when Work has nothing left to do.
  bool done() const { return done_; }
  // Work has to pass over the units again: their answers were forgotten
  // (as trying out a rename does).
  void Unsettle() {
    done_ = false;
    next_resolve_ = 0;
  }

  // Stamps the files of units read since the last call.
  void Settle();

  // Changes whenever the units or what they say may have: a new Take, a
  // unit read. What was worked out from the index holds while it stays.
  uint64_t version() const { return version_; }

  bool ready() const { return index_ != nullptr; }
  TSymbolIndex& index() { return *index_; }
  TUnitSources& sources() { return sources_; }
  // The project's units read so far, as the walk found them: the ones
  // whose references count.
  const std::vector<uint32_t>& units() const { return units_; }

  // For tests: the units the last Take read again, and those whose
  // answers it forgot; whether it started a new index.
  const std::vector<uint32_t>& read_again() const { return read_again_; }
  const std::vector<uint32_t>& forgotten() const { return forgotten_; }
  bool started_anew() const { return started_anew_; }

 private:
  // The sources of the last walk: its finder is the one to ask.
  class TCurrentSources : public TUnitSources {
   public:
    void Use(std::unique_ptr<TFinderSources> sources) {
      sources_ = std::move(sources);
    }
    std::string FileOf(std::string_view name) override {
      return sources_->FileOf(name);
    }
    std::unique_ptr<TPreprocessor> Open(const std::string& path,
                                        const TWarningSink& warn) override {
      return sources_->Open(path, warn);
    }
    bool ReadText(const std::string& path, std::string* text) override {
      return sources_->ReadText(path, text);
    }
    std::string HostPath(const std::string& path) override {
      return sources_->HostPath(path);
    }

   private:
    std::unique_ptr<TFinderSources> sources_;
  };

  struct TMark {
    std::string path;
    TFileSystem::TStamp stamp;
    bool present = false;
  };
  // What the project is read with: when it changes, nothing read holds.
  struct TSettings {
    TProjectConfig config;
    std::string target;
    std::map<std::string, std::string> defines;
    bool operator==(const TSettings&) const = default;
  };

  TMark Stamp(const std::string& path);
  // Whether a file differs from its mark; the mark is brought up to date.
  bool Differs(TMark* mark);

  TFileSystem& fs_;
  TWarningSink warn_;
  TCurrentSources sources_;
  std::unique_ptr<TSymbolIndex> index_;
  TSettings settings_;
  std::map<std::string, std::string> placed_;  // walk unit name -> file
  std::vector<std::vector<TMark>> marks_;      // by unit
  std::map<std::string, uint32_t> loaded_;     // upper-case path -> unit
  std::vector<std::string> pending_;           // walk units to read
  size_t next_pending_ = 0;
  std::vector<uint32_t> units_;
  size_t next_resolve_ = 0;
  bool done_ = false;
  std::vector<uint32_t> read_again_;
  std::vector<uint32_t> forgotten_;
  bool started_anew_ = false;
  uint64_t version_ = 0;
};

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_LIVE_SYMBOLS_H_
