#include "symbols/index_ahead.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "symbols/parse_unit.h"

namespace tarnwick {

namespace {

// The whole reading of `path` through `sources`, or nothing when the file
// cannot be read.
std::optional<TAheadReading> WholeReading(TUnitSources& sources,
                                          TNameTable& names,
                                          const TUnitCache* cache,
                                          const std::string& path) {
  TAheadReading reading;
  TKeptReading& kept = reading.kept;
  const TWarningSink keep = [&kept](const std::string& file, int line,
                                    const std::string& text) {
    kept.warnings.push_back({file, line, text});
  };
  std::unique_ptr<TPreprocessor> source = sources.Open(path, keep);
  if (!source) return std::nullopt;
  kept.index = ParseUnit(*source, names, keep, false);
  if (cache != nullptr && cache->keeps() &&
      sources.ReadingOf(*source, &kept.files, &kept.includes)) {
    kept.key = cache->Key(sources, path, false);
    if (!kept.key.empty()) reading.record = EncodeRecord(kept, names);
  }
  MakePortable(names, &kept.index, &reading.spellings);
  return reading;
}

}  // namespace

size_t TIndexAhead::HelpersForMachine() {
  const unsigned processors = std::thread::hardware_concurrency();
  return processors <= 1 ? 0 : std::min<size_t>(processors - 1, 3);
}

TIndexAhead::TIndexAhead(const std::vector<std::string>& paths,
                         const TAheadSourcesMaker& make, size_t helpers,
                         const TUnitCache* cache)
    : cache_(cache) {
  for (const std::string& path : paths) {
    if (states_.try_emplace(path, TState::kWanted).second)
      wanted_.push_back(path);
  }
  unstarted_ = wanted_.size();
  // No more helpers than units: each would list the folders for nothing.
  helpers = std::min(helpers, wanted_.size());
  for (size_t i = 0; i < helpers && make; ++i) {
    std::unique_ptr<TAheadSources> own = make();
    if (!own) break;
    sources_.push_back(std::move(own));
  }
  for (const std::unique_ptr<TAheadSources>& own : sources_) {
    try {
      threads_.emplace_back([this, s = &own->sources()] { Run(s); });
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

std::optional<TAheadReading> TIndexAhead::Take(const std::string& path) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto it = states_.find(path);
  if (it == states_.end()) return std::nullopt;
  TState& state = it->second;
  if (state == TState::kWanted) {
    // The taker's own now: no helper starts it.
    state = TState::kGone;
    return std::nullopt;
  }
  changed_.wait(lock, [&] { return state != TState::kReading; });
  if (state != TState::kRead) return std::nullopt;
  auto read = read_.find(path);
  std::optional<TAheadReading> reading = std::move(read->second);
  read_.erase(read);
  state = TState::kGone;  // taken
  ++given_;
  return reading;
}

void TIndexAhead::Run(TUnitSources* sources) {
  // The helper's own names, spelt out for the index's.
  TNameTable names;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    while (unstarted_ > 0 &&
           states_[wanted_[unstarted_ - 1]] != TState::kWanted)
      --unstarted_;
    if (stopping_ || unstarted_ == 0) return;
    const std::string path = wanted_[--unstarted_];
    // The map's nodes stay where they are: `state` names this one while
    // the lock is let go.
    TState& state = states_[path];
    state = TState::kReading;
    lock.unlock();
    std::optional<TAheadReading> reading;
    try {
      reading = WholeReading(*sources, names, cache_, path);
    } catch (...) {
      // The index reads it itself, and deals with what went wrong as it
      // always does.
    }
    lock.lock();
    if (reading) {
      read_.emplace(path, std::move(*reading));
      state = TState::kRead;
    } else {
      state = TState::kGone;
    }
    changed_.notify_all();
  }
}

}  // namespace tarnwick
