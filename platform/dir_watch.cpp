// The folder cache's inotify side: taking in the events, and forgetting the
// folders they (or a failed check) show to have changed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/dir_cache.h"
#include "platform/dir_cache_internal.h"
#include "platform/upcase.h"

namespace tarnwick {

using namespace dir_cache_internal;

void TDirCache::Sync() {
  ++generation_;
  if (inotify_fd_ < 0) return;
  // Room for many events; one event needs at most NAME_MAX + 1 name bytes.
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    ssize_t size = read(inotify_fd_, buffer, sizeof buffer);
    if (size < 0 && errno == EINTR) continue;
    if (size <= 0) return;  // EAGAIN: nothing more queued
    if (!ProcessEvents(buffer, static_cast<size_t>(size))) return;
  }
}

bool TDirCache::ProcessEvents(const char* buffer, size_t size) {
  size_t offset = 0;
  while (offset + sizeof(inotify_event) <= size) {
    inotify_event event;
    std::memcpy(&event, buffer + offset, sizeof event);
    const char* name = buffer + offset + sizeof event;
    offset += sizeof event + event.len;
    if (event.mask & IN_Q_OVERFLOW) {
      Reset();
      return false;
    }
    HandleEvent(event.wd, event.mask,
                event.len ? std::string_view(name, strnlen(name, event.len))
                          : std::string_view());
  }
  return true;
}

void TDirCache::HandleEvent(int wd, uint32_t mask, std::string_view name) {
  auto watched = by_watch_.find(wd);
  if (watched == by_watch_.end()) return;  // a watch given up already
  ClearWalks();
  // Copied: dropping folders edits the watch's list.
  std::vector<std::string> hosts;
  for (TDir* dir : watched->second) hosts.push_back(dir->host);
  if (mask & IN_IGNORED) {
    // The kernel has removed the watch; nothing to give back.
    for (TDir* dir : watched->second) dir->wd = -1;
    by_watch_.erase(watched);
  }
  for (const std::string& host : hosts) {
    auto found = dirs_.find(host);
    if (found == dirs_.end()) continue;
    if (mask & kSelfEvents) {
      // The folder went away, or the watch now follows it elsewhere.
      DropTree(host);
      continue;
    }
    found->second->loaded = false;
    // The entry may be a folder (or a link to one) that was replaced.
    if (!name.empty()) DropTree(JoinHostPath(host, name));
  }
}

void TDirCache::Reset() {
  ClearWalks();
  dirs_.clear();
  by_watch_.clear();
  const bool watching = inotify_fd_ >= 0;
  if (watching) close(inotify_fd_);
  inotify_fd_ = watching ? inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
}

void TDirCache::ClearWalks() {
  walks_.clear();
  ++walk_epoch_;
}

void TDirCache::ReleaseWatch(TDir* dir) {
  if (dir->wd < 0) return;
  auto watched = by_watch_.find(dir->wd);
  if (watched != by_watch_.end()) {
    std::vector<TDir*>& sharing = watched->second;
    sharing.erase(std::remove(sharing.begin(), sharing.end(), dir),
                  sharing.end());
    if (sharing.empty()) {
      inotify_rm_watch(inotify_fd_, dir->wd);
      by_watch_.erase(watched);
    }
  }
  dir->wd = -1;
}

void TDirCache::DropTree(std::string host) {
  ClearWalks();
  if (auto found = dirs_.find(host); found != dirs_.end()) {
    ReleaseWatch(found->second.get());
    dirs_.erase(found);
  }
  DropBelow(std::move(host));
}

void TDirCache::DropBelow(std::string host) {
  ClearWalks();
  std::string prefix = host == "/" ? host : host + "/";
  auto it = dirs_.lower_bound(prefix);
  while (it != dirs_.end() && it->first.starts_with(prefix)) {
    if (it->first == host) {
      ++it;
      continue;
    }
    ReleaseWatch(it->second.get());
    it = dirs_.erase(it);
  }
}

}  // namespace tarnwick
