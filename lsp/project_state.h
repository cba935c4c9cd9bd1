// The one project a server serves: where it is, the settings it is read
// with, its last walk, and the scans of its unit files kept between walks,
// so that a walk after an edit reads again only what changed (a file's
// stamp, which the overlay changes with every edit, tells).
//
// Owned by the session; used by the server's worker thread only. The file
// system must outlive it.
#ifndef TARNWICK_LSP_PROJECT_STATE_H_
#define TARNWICK_LSP_PROJECT_STATE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/exact_project.h"
#include "engine/unit_scan.h"
#include "lsp/cancel_token.h"
#include "lsp/project_settings.h"
#include "platform/file_system.h"

namespace tarnwick {

class TProjectState {
 public:
  TProjectState(TFileSystem& fs, std::string host_path,
                TProjectSettings settings);

  const std::string& host_path() const { return host_path_; }
  const std::string& windows_path() const { return windows_path_; }
  const TProjectSettings& settings() const { return settings_; }

  // Reads the project's settings and walks it again, taking the scans of
  // unchanged files from the last walk. False, with the reason, when the
  // project cannot be opened. Throws TCancelled when `cancel` fires; the
  // scans made so far are kept for the next walk, the last walk stays.
  // `progress` is told the units read and known so far.
  bool Refresh(const TCancelToken& cancel,
               const std::function<void(size_t, size_t)>& progress,
               std::string* failure);

  // Marks the walk as out of date: an open document changed.
  void MarkStale() { stale_ = true; }
  bool stale() const { return stale_; }
  // A walk is there (it may be stale).
  bool walked() const { return generation_ > 0; }
  // Counts the walks done: whatever was worked out from a walk holds
  // while this stays the same.
  uint64_t generation() const { return generation_; }

  const TExactProject& project() const { return project_; }
  // The scan of a unit file of the last walk, by its path in the walk.
  const TUnitScan* ScanOf(const std::string& unit_path) const;
  // Everything the last walk warned about, in order, each once.
  const std::vector<TScanWarning>& warnings() const { return warnings_; }
  // How many scans the last walk took from the ones kept.
  size_t scans_reused() const { return scans_reused_; }

 private:
  TFileSystem& fs_;
  std::string host_path_;
  std::string windows_path_;
  TProjectSettings settings_;
  TExactProject project_;
  std::vector<TScanWarning> warnings_;
  // By path in the walk; they hold for `scans_config_` only.
  std::unordered_map<std::string, TUnitScan> scans_;
  TProjectConfig scans_config_;
  std::string scans_target_;
  bool stale_ = true;
  uint64_t generation_ = 0;
  size_t scans_reused_ = 0;
};

}  // namespace tarnwick

#endif  // TARNWICK_LSP_PROJECT_STATE_H_
