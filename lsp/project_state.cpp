#include "lsp/project_state.h"

#include <set>
#include <tuple>

namespace tarnwick {

TProjectState::TProjectState(TFileSystem& fs, std::string host_path,
                             TProjectSettings settings)
    : fs_(fs),
      host_path_(std::move(host_path)),
      windows_path_(fs.FromHostPath(host_path_)),
      settings_(std::move(settings)) {}

const TUnitScan* TProjectState::ScanOf(const std::string& unit_path) const {
  auto it = scans_.find(unit_path);
  return it == scans_.end() ? nullptr : &it->second;
}

bool TProjectState::Refresh(const TCancelToken& cancel,
                            const std::function<void(size_t, size_t)>& progress,
                            std::string* failure) {
  cancel.Check();
  TExactRequest request;
  request.project = windows_path_;
  request.target = settings_.target;
  request.symbols = settings_.symbols;
  request.choices.build_mode = settings_.build_mode;

  std::vector<TScanWarning> warnings;
  std::set<std::tuple<std::string, int, std::string>> seen;
  auto warn = [&](const std::string& host, int line, const std::string& text) {
    if (seen.emplace(host, line, text).second)
      warnings.push_back({host, line, text});
  };

  // The walk's scans depend on the symbols and the dialect, which come
  // from the target and the project's settings: kept scans hold while
  // those stay the same. The walk runs after both are read.
  TExactProject opened;
  size_t reused = 0;
  bool checked_config = false;
  TWalkOptions walk;
  walk.scan = [&](const TScanRequest& unit) -> TUnitScan {
    cancel.Check();
    if (!checked_config) {
      checked_config = true;
      if (!(opened.config == scans_config_) ||
          opened.target.name != scans_target_) {
        scans_.clear();
        scans_config_ = opened.config;
        scans_target_ = opened.target.name;
      }
    }
    auto it = scans_.find(unit.path);
    if (it != scans_.end() && ScanStillHolds(unit.finder, it->second)) {
      ++reused;
      return it->second;
    }
    TUnitScan scan =
        ScanUnit(unit.finder, unit.path, unit.global, unit.dialect, &unit.hook);
    scans_[unit.path] = scan;
    return scan;
  };
  walk.progress = [&](size_t read, size_t known) {
    if (progress) progress(read, known);
    cancel.Check();
  };
  TExactFailure why;
  if (!OpenExactProject(fs_, request, warn, &opened, &why, walk)) {
    switch (why.kind) {
      case TExactFailure::TKind::kBadTarget:
      case TExactFailure::TKind::kMalformedProject:
        *failure = why.detail;
        break;
      case TExactFailure::TKind::kUnreadableProject:
        *failure = "Cannot open file " + host_path_;
        break;
      case TExactFailure::TKind::kNoMainSource:
        *failure = "main source not found: " + why.detail;
        break;
    }
    return false;
  }
  // Scans of files the project no longer has are let go.
  std::unordered_map<std::string, TUnitScan> kept;
  for (const TWalkUnit& unit : opened.walk.units) {
    auto it = scans_.find(unit.path);
    if (it != scans_.end()) kept.emplace(unit.path, std::move(it->second));
  }
  scans_ = std::move(kept);
  project_ = std::move(opened);
  warnings_ = std::move(warnings);
  scans_reused_ = reused;
  stale_ = false;
  ++generation_;
  return true;
}

}  // namespace tarnwick
