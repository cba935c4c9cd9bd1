#include "engine/scan_ahead.h"

#include <system_error>
#include <utility>

#include "platform/thread_placement.h"

namespace tarnwick {

TScanAhead::TScanAhead(std::unique_ptr<TFileSystem> fs,
                       std::unique_ptr<TUnitFinder> finder,
                       const TDefines& global, const TDialect& dialect)
    : fs_(std::move(fs)),
      finder_(std::move(finder)),
      global_(global),
      dialect_(dialect) {
  global_.Freeze();
}

TScanAhead::~TScanAhead() { Stop(); }

void TScanAhead::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TScanAhead::Want(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ || !states_.try_emplace(path, TState::kWanted).second) return;
    wanted_.push_back(path);
    // Started by the first unit to read: a walk whose every scan is kept
    // has nothing for it, and would only wait for it to start and stop.
    if (!started_) {
      try {
        thread_ = std::thread([this] { Run(); });
        PlaceApart(thread_);
        started_ = true;
      } catch (const std::system_error&) {
        // No thread to be had (a process limit): the walk reads every unit.
        stopping_ = true;
      }
    }
  }
  changed_.notify_all();
}

bool TScanAhead::started() const { return started_; }

std::optional<TUnitScan> TScanAhead::Take(const std::string& path) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto it = states_.find(path);
  if (it == states_.end()) return std::nullopt;
  // A reference, not the iterator: Want may grow the map meanwhile, which
  // moves no node.
  TState& state = it->second;
  if (state == TState::kWanted) {
    // The walk's own now: the helper skips it when it comes to it.
    state = TState::kFailed;
    return std::nullopt;
  }
  changed_.wait(lock, [&] { return state != TState::kReading; });
  if (state != TState::kRead) return std::nullopt;
  auto read = read_.find(path);
  std::optional<TUnitScan> scan = std::move(read->second);
  read_.erase(read);
  state = TState::kFailed;  // taken
  ++given_;
  return scan;
}

void TScanAhead::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !wanted_.empty(); });
    if (stopping_) return;
    std::string path = std::move(wanted_.back());
    wanted_.pop_back();
    TState& state = states_[path];
    if (state != TState::kWanted) continue;  // the walk took it first
    state = TState::kReading;
    lock.unlock();
    std::optional<TUnitScan> scan;
    try {
      finder_->StartUnit(path);
      scan = ScanUnit(*finder_, path, global_, dialect_);
    } catch (...) {
      // The walk reads it itself, and deals with what went wrong as it
      // always does.
    }
    lock.lock();
    // The map's nodes stay where they are: `state` still names this one.
    if (scan) {
      read_.emplace(path, std::move(*scan));
      state = TState::kRead;
    } else {
      state = TState::kFailed;
    }
    changed_.notify_all();
  }
}

}  // namespace tarnwick
