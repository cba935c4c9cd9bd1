// Lists folders ahead of a walk, on a thread of its own: a long search
// path (fpc.cfg's hundred unit folders) then costs the walk nothing when
// its lookups come to it, for the listing was made while the walk's own
// thread was still reading the project's settings.
//
// Which folders is a guess, worked out on the helper thread by `plan`
// through the helper's own file system. A folder the walk asks for that
// the helper has not begun is the walk's to list, and the helper never
// lists it then; one it is listing is waited for. A guess that turns out
// wrong costs the helper's time only: the walk lists what it needs.
//
// One walk thread uses an object; the helper thread is its own. The
// destructor stops the helper and waits for it.
#ifndef TARNWICK_ENGINE_FOLDER_PREFETCH_H_
#define TARNWICK_ENGINE_FOLDER_PREFETCH_H_

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/folder_index.h"
#include "platform/file_system.h"

namespace tarnwick {

class TFolderPrefetch {
 public:
  // The folders to list, in the order the walk will want them.
  using TPlan = std::function<std::vector<std::string>(TFileSystem& fs)>;

  // Starts the helper, which reads through `fs` from now on.
  TFolderPrefetch(std::unique_ptr<TFileSystem> fs, TPlan plan);
  ~TFolderPrefetch();
  TFolderPrefetch(const TFolderPrefetch&) = delete;
  TFolderPrefetch& operator=(const TFolderPrefetch&) = delete;

  // The listing of `folder`, spelled as the plan spelled it, when the
  // helper has made it or is making it (then waits for it); nothing
  // otherwise, and the helper never lists it after.
  std::optional<TFolderListing> Take(std::string_view folder);

  // Stops the helper and waits for it; the listings not taken are dropped.
  void Stop();

  // How many listings Take gave.
  size_t given() const { return given_; }
  // How many folders the helper has listed so far.
  size_t listed() const;

 private:
  enum class TState { kWanted, kListing, kListed, kTaken };
  struct TFolder {
    TState state = TState::kWanted;
    TFolderListing listing;
  };

  void Run(const TPlan& plan);

  std::unique_ptr<TFileSystem> fs_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  // By folder as spelled. A node stays where it is while the map grows.
  std::unordered_map<std::string, TFolder> folders_;
  size_t given_ = 0;
  size_t listed_ = 0;
  std::thread thread_;
};

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_FOLDER_PREFETCH_H_
