#include "symbols/index_ahead.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/thread_placement.h"
#include "symbols/parse_unit.h"

namespace tarnwick {

namespace {

// The reading of `path` through `sources`, or nothing when the file cannot
// be read; the names of the units its interface uses go to `*used`.
// `scratch` serves every reading into `names`.
std::optional<TAheadReading> ReadingOf(TUnitSources& sources, TNameTable& names,
                                       const TUnitCache* cache,
                                       const std::string& path,
                                       bool interface_only,
                                       std::vector<std::string>* used,
                                       TPortableScratch* scratch) {
  TAheadReading reading;
  TKeptReading& kept = reading.kept;
  // A unit read up to its implementation is read for others' sake: its
  // faults are not reported, nor kept.
  TWarningSink keep;
  if (!interface_only) {
    keep = [&kept](const std::string& file, int line, const std::string& text) {
      kept.warnings.push_back({file, line, text});
    };
  }
  std::unique_ptr<TPreprocessor> source = sources.Open(path, keep);
  if (!source) return std::nullopt;
  kept.index = ParseUnit(*source, names, keep, interface_only);
  kept.interface_only = interface_only;
  if (cache != nullptr &&
      cache->Describe(sources, path, interface_only, *source, &kept))
    reading.record = EncodeRecord(kept, names);
  for (const TUsedUnit& unit : kept.index.uses) {
    if (!unit.implementation && unit.name != kNoName)
      used->emplace_back(names.Text(unit.name));
  }
  MakePortable(names, &kept.index, &reading.spellings, scratch);
  return reading;
}

}  // namespace

size_t TIndexAhead::HelpersForMachine() {
  const unsigned processors = std::thread::hardware_concurrency();
  return processors <= 1 ? 0 : std::min<size_t>(processors - 1, 3);
}

TIndexAhead::TIndexAhead(const std::vector<std::string>& paths,
                         const std::vector<std::string>& names,
                         const TAheadSourcesMaker& make, size_t helpers,
                         const TUnitCache* cache)
    : cache_(cache) {
  for (const std::string& path : paths) {
    if (units_.try_emplace(path).second) wanted_.push_back(path);
  }
  unstarted_ = wanted_.size();
  // The units named come before the given ones, in the order named: the
  // taker, reading the first given units, needs their interfaces at once,
  // and would otherwise read them itself while the helpers read the last
  // given units. The units those name come after every given one.
  for (const std::string& name : names) {
    if (named_.insert(name).second) first_names_.push_back(name);
  }
  // No more helpers than units: each would list the folders for nothing.
  helpers = std::min(helpers, wanted_.size() + first_names_.size());
  for (size_t i = 0; i < helpers && make; ++i) {
    std::unique_ptr<TAheadSources> own = make();
    if (!own) break;
    sources_.push_back(std::move(own));
  }
  for (const std::unique_ptr<TAheadSources>& own : sources_) {
    try {
      threads_.emplace_back([this, s = &own->sources()] { Run(s); });
      PlaceApart(threads_.back());
    } catch (const std::system_error&) {
      // No thread to be had (a process limit): the index reads the rest.
      break;
    }
  }
}

TIndexAhead::~TIndexAhead() { Stop(); }

void TIndexAhead::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void TIndexAhead::WantNames(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (named_.insert(name).second) names_.push_back(name);
  }
}

std::optional<TAheadReading> TIndexAhead::Take(const std::string& path,
                                               bool interface_only,
                                               bool whole_serves) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A unit no helper knows yet is the taker's: none starts it later.
  auto [it, added] = units_.try_emplace(path, TUnit{TState::kGone, false});
  if (added) return std::nullopt;
  TUnit& unit = it->second;
  // A reading of the other extent stays, to be taken when that is asked
  // for: the index reads a unit's interface first when another unit uses
  // it, and the whole of it later. A whole one started serves for the
  // interface, when the taker can keep its warnings for later.
  if (unit.interface_only != interface_only) {
    const bool serves = whole_serves && interface_only &&
                        unit.state != TState::kWanted &&
                        unit.state != TState::kGone;
    if (!serves) return std::nullopt;
  }
  if (unit.state == TState::kWanted) {
    unit.state = TState::kGone;
    return std::nullopt;
  }
  changed_.wait(lock, [&] { return unit.state != TState::kReading; });
  if (unit.state != TState::kRead) return std::nullopt;
  auto read = read_.find(path);
  std::optional<TAheadReading> reading = std::move(read->second);
  read_.erase(read);
  unit.state = TState::kGone;  // taken
  ++given_;
  return reading;
}

void TIndexAhead::Run(TUnitSources* sources) {
  // The helper's own names, spelt out for the index's.
  TNameTable names;
  TPortableScratch scratch;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    while (unstarted_ > 0 &&
           units_[wanted_[unstarted_ - 1]].state != TState::kWanted)
      --unstarted_;
    if (stopping_) return;
    if (unstarted_ == 0 && names_.empty() && first_names_.empty()) {
      // Another helper's reading may name more units.
      if (busy_ == 0) {
        changed_.notify_all();
        return;
      }
      changed_.wait(lock);
      continue;
    }
    ++busy_;
    const bool name_found =
        unstarted_ > 0 && units_[wanted_[unstarted_ - 1]].interface_only;
    const bool first_name = !name_found && !first_names_.empty();
    if (first_name || unstarted_ == 0) {
      std::string name;
      if (first_name) {
        name = std::move(first_names_.front());
        first_names_.pop_front();
      } else {
        name = std::move(names_.back());
        names_.pop_back();
      }
      lock.unlock();
      std::string path;
      try {
        path = sources->FileOf(name);
      } catch (...) {
        // Not found here: the index looks for it itself.
      }
      lock.lock();
      --busy_;
      if (!path.empty() &&
          units_.try_emplace(path, TUnit{TState::kWanted, true}).second) {
        wanted_.push_back(path);
        unstarted_ = wanted_.size();
      }
      changed_.notify_all();
      continue;
    }
    const std::string path = wanted_[--unstarted_];
    // The map's nodes stay where they are: `unit` names this one while
    // the lock is let go.
    TUnit& unit = units_[path];
    unit.state = TState::kReading;
    const bool interface_only = unit.interface_only;
    lock.unlock();
    std::optional<TAheadReading> reading;
    std::vector<std::string> used;
    try {
      reading = ReadingOf(*sources, names, cache_, path, interface_only, &used,
                          &scratch);
    } catch (...) {
      // The index reads it itself, and deals with what went wrong as it
      // always does.
    }
    lock.lock();
    --busy_;
    if (reading) {
      if (interface_only) WantNames(used);
      read_.emplace(path, std::move(*reading));
      unit.state = TState::kRead;
    } else {
      unit.state = TState::kGone;
    }
    changed_.notify_all();
  }
}

}  // namespace tarnwick
