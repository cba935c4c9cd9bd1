#include "engine/folder_prefetch.h"

#include <system_error>
#include <utility>

#include "platform/thread_placement.h"

namespace tarnwick {

TFolderPrefetch::TFolderPrefetch(std::unique_ptr<TFileSystem> fs, TPlan plan)
    : fs_(std::move(fs)) {
  try {
    thread_ = std::thread([this, plan = std::move(plan)] { Run(plan); });
    PlaceApart(thread_);
  } catch (const std::system_error&) {
    // No thread to be had (a process limit): the walk lists every folder.
  }
}

TFolderPrefetch::~TFolderPrefetch() { Stop(); }

void TFolderPrefetch::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

size_t TFolderPrefetch::listed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return listed_;
}

std::optional<TFolderListing> TFolderPrefetch::Take(std::string_view folder) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A folder not planned (yet) is marked taken, so that a plan that names
  // it later leaves it to the walk.
  TFolder& entry = folders_.try_emplace(std::string(folder)).first->second;
  if (entry.state == TState::kWanted) {
    entry.state = TState::kTaken;
    return std::nullopt;
  }
  changed_.wait(lock, [&] { return entry.state != TState::kListing; });
  if (entry.state != TState::kListed) return std::nullopt;
  entry.state = TState::kTaken;
  ++given_;
  return std::move(entry.listing);
}

void TFolderPrefetch::Run(const TPlan& plan) {
  std::vector<std::string> planned;
  try {
    planned = plan(*fs_);
  } catch (...) {
    return;  // no guess: the walk lists what it needs, as without a helper
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // The map's nodes stay where they are: the names and folders kept here
  // still name them as the walk adds its own.
  std::vector<std::pair<const std::string*, TFolder*>> order;
  order.reserve(planned.size());
  for (const std::string& folder : planned) {
    auto [it, inserted] = folders_.try_emplace(folder);
    if (inserted) order.emplace_back(&it->first, &it->second);
  }
  for (auto [path, folder] : order) {
    if (stopping_) return;
    if (folder->state != TState::kWanted) continue;  // the walk's already
    folder->state = TState::kListing;
    lock.unlock();
    std::optional<TFolderListing> listing;
    try {
      listing = ListFolderStamped(*fs_, *path);
    } catch (...) {
      // The walk lists it itself, and deals with what went wrong.
    }
    lock.lock();
    if (listing) {
      folder->listing = std::move(*listing);
      folder->state = TState::kListed;
      ++listed_;
    } else {
      folder->state = TState::kTaken;
    }
    changed_.notify_all();
  }
}

}  // namespace tarnwick
