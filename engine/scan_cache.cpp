#include "engine/scan_cache.h"

#include <cerrno>
#include <chrono>
#include <optional>
#include <utility>

#include "engine/byte_codec.h"
#include "engine/scan_ahead.h"
#include "engine/scan_store.h"
#include "engine/source_limits.h"
#include "engine/text_grams.h"
#include "platform/read_buffer.h"
#include "project/paths.h"

namespace tarnwick {

namespace {

// A cache file larger than this is not ours to read.
constexpr int64_t kMaxCacheFileSize = int64_t{1} << 30;

// Everything besides the files themselves that a scan depends on.
std::string KeyOf(const std::string& project, const std::string& program,
                  const TScanRequest& request) {
  std::string key;
  AddKeyField(&key, "version", std::to_string(kScanFileVersion));
  AddKeyField(&key, "program", program);
  AddKeyField(&key, "project", project);
  TUnitFinder& finder = request.finder;
  // The host paths of warnings depend on where the drives lie.
  AddKeyField(&key, "host",
              finder.file_system().ToHostPath(finder.project_dir()));
  AddKeyField(&key, "rules",
              finder.rules() == TLookupRules::kFreePascal ? "fpc" : "delphi");
  AddKeyField(&key, "current", finder.project_dir());
  for (const std::string& folder : finder.folders())
    AddKeyField(&key, "folder", folder);
  // The kept lookups hold only for the same search.
  AddKeyField(&key, "finder", finder.SettingsKey());
  const TDialect& dialect = request.dialect;
  AddKeyField(&key, "nested", dialect.nested_comments ? "1" : "0");
  AddKeyField(&key, "fpc", dialect.free_pascal ? "1" : "0");
  for (const auto& [letter, on] : dialect.switches)
    AddKeyField(&key, "switch", std::string{letter, on ? '+' : '-'});
  AddKeyField(&key, "mode", dialect.mode);
  AddKeyField(&key, "modeswitches", std::to_string(dialect.modeswitches));
  AddKeyField(&key, "macros", dialect.macros ? "1" : "0");
  for (const auto& [name, value] : request.global.Sorted()) {
    // An empty value is either none or a macro's empty body.
    const bool body = request.global.Body(name) != nullptr;
    AddKeyField(&key, body ? "macro" : "define", name);
    AddKeyField(&key, "value", value);
  }
  return key;
}

// What the walk takes from a scan: the rest stays in the cache. The uses
// clauses move to the walk, which keeps them (Save takes them back).
TUnitScan WalkPart(TUnitScan& scan) {
  TUnitScan part;
  part.path = scan.path;
  part.read = scan.read;
  part.read_error = scan.read_error;
  part.clauses = std::move(scan.clauses);
  scan.clauses = TUsesClauses();
  part.warnings = scan.warnings;
  part.local_paths = scan.local_paths;
  return part;
}

}  // namespace

TScanCache::TScanCache(TFileSystem& fs, std::string folder, std::string project,
                       std::string program)
    : fs_(fs),
      folder_(std::move(folder)),
      project_(std::move(project)),
      program_(std::move(program)),
      started_ns_(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count()) {}

void TScanCache::Attach(TWalkOptions* options) {
  options->scan = [this](const TScanRequest& request) { return Scan(request); };
  // Units read ahead are those this cache holds no scan of (known once the
  // first unit's scan opened the file).
  options->kept = [this](const std::string& path) {
    return kept_.count(path) != 0;
  };
}

void TScanCache::Open(const TScanRequest& request) {
  opened_ = true;
  finder_ = &request.finder;
  if (folder_.empty()) return;
  key_ = KeyOf(project_, program_, request);
  file_ = JoinPath(folder_, CacheFileName("scans", key_));
  // Into a buffer that is not zero-filled first: the file runs to
  // hundreds of kilobytes, most of them the scans' grams, which stay there.
  TFileSystem::TStamp stamp;
  if (fs_.ReadFileInto(file_, kMaxCacheFileSize, &stamp, &bytes_) !=
      TFileSystem::TReadResult::kRead) {
    return;
  }
  TScanFile file;
  std::vector<std::string_view> grams;
  if (!DecodeScanFile(bytes_.text(), key_, &file, &grams)) {
    changed_ = true;  // not to be trusted: written anew
    return;
  }
  stored_ = file.scans.size();
  used_.reserve(stored_);  // a scan is large to move
  for (size_t i = 0; i < file.scans.size(); ++i) {
    std::string path = file.scans[i].path;
    kept_.insert_or_assign(std::move(path),
                           TKept{std::move(file.scans[i]), grams[i]});
  }
  // The last walk's lookups hold while no folder they looked into changed:
  // this walk lists none of them then.
  if (file.folders.empty()) return;
  TFileSystem::TStamp now;
  for (const auto& [path, then] : file.folders) {
    if (!fs_.FolderStampOf(path, &now)) now = TFileSystem::TStamp();
    if (now != then) {
      changed_ = true;
      return;
    }
  }
  lookups_stored_ = file.lookups.size();
  folders_ = std::move(file.folders);
  request.finder.SetMemo(std::move(file.lookups));
}

TUnitScan TScanCache::Keep(TUnitScan scan, std::string_view grams) {
  used_.push_back({std::move(scan), grams});
  return WalkPart(used_.back().scan);
}

TUnitScan TScanCache::KeepFresh(TUnitScan scan) {
  if (!scan.read || scan.outside_text) return scan;
  for (const auto& [path, stamp] : scan.files) {
    if (stamp.mtime_ns > started_ns_ - kRecentNs) return scan;
  }
  changed_ = true;
  // Only a viewer of the source asks for these, and it keeps its own
  // scans: read back for every unit on every run, they would cost the
  // most of all.
  scan.includes.clear();
  scan.skipped.clear();
  return Keep(std::move(scan));
}

TUnitScan TScanCache::Fresh(const TScanRequest& request) {
  ++scanned_;
  return KeepFresh(ScanWithGrams(request.hook, [&](const TScanTextHook* hook) {
    // A scan read ahead serves a reader that wants nothing of the text.
    if (request.ahead && !hook->on_text && !hook->non_code) {
      if (std::optional<TUnitScan> read = request.ahead->Take(request.path))
        return std::move(*read);
    }
    return ScanUnit(request.finder, request.path, request.global,
                    request.dialect, hook);
  }));
}

TUnitScan TScanCache::ScanWithGrams(
    const TScanTextHook& hook,
    const std::function<TUnitScan(const TScanTextHook*)>& scan) {
  if (!WantsGrams(hook)) return scan(&hook);
  // The text is summed up on its way to the search.
  std::string grams;
  TFileSystem::TStamp grams_stamp;
  TScanTextHook summing = hook;
  summing.on_text = [&](std::string_view text, const TFileSystem::TStamp& stamp,
                        const std::vector<std::pair<size_t, size_t>>* ranges) {
    grams = TextGramsOf(text);
    grams_stamp = stamp;
    if (hook.on_text) hook.on_text(text, stamp, ranges);
  };
  TUnitScan made = scan(&summing);
  if (!grams.empty() && !made.files.empty() &&
      made.files[0].second == grams_stamp) {
    made.grams = std::move(grams);
  }
  return made;
}

bool TScanCache::WantsGrams(const TScanTextHook& hook) const {
  return hook.may_match && !folder_.empty();
}

TUnitScan TScanCache::Scan(const TScanRequest& request) {
  if (!opened_) Open(request);
  auto it = kept_.find(request.path);
  if (it == kept_.end()) return Fresh(request);
  TKept kept_scan = std::move(it->second);
  kept_.erase(it);
  TUnitScan& kept = kept_scan.scan;
  const std::string_view grams = kept_scan.Grams();
  const TScanTextHook& hook = request.hook;
  // A search that the kept grams rule out needs neither the text nor its
  // ranges, only the file as it was.
  if (hook.may_match && !grams.empty() && !hook.may_match(grams) &&
      ScanStillHolds(request.finder, kept)) {
    ++reused_;
    ++passed_over_;
    return Keep(std::move(kept), kept_scan.grams);
  }
  // Ranges for --code that the kept scan lacks mean a reading anew.
  if (!hook.non_code || kept.has_non_code) {
    if (!hook.on_text) {
      if (ScanStillHolds(request.finder, kept)) {
        ++reused_;
        return Keep(std::move(kept), kept_scan.grams);
      }
    } else if (IncludesStillHold(request.finder, kept)) {
      // The text is wanted anyway: its reading tells whether the unit
      // file changed.
      std::string text;
      TFileSystem::TStamp stamp;
      if (fs_.ReadFileUpTo(request.path, kMaxSourceSize, &stamp, &text) !=
          TFileSystem::TReadResult::kRead) {
        changed_ = true;
        TUnitScan failed;
        failed.path = request.path;
        failed.read_error = errno;
        return failed;
      }
      if (stamp == kept.files[0].second) {
        ++reused_;
        if (WantsGrams(hook) && grams.empty()) {
          kept.grams = TextGramsOf(text);
          changed_ = true;
        }
        hook.on_text(text, stamp, hook.non_code ? &kept.non_code : nullptr);
        return Keep(std::move(kept), kept_scan.grams);
      }
      ++scanned_;
      request.finder.StartUnit(request.path);
      return Rescan(std::move(kept_scan), [&] {
        return KeepFresh(ScanWithGrams(hook, [&](const TScanTextHook* with) {
          return ScanUnitText(request.finder, request.path, std::move(text),
                              stamp, request.global, request.dialect, with);
        }));
      });
    }
  }
  // The checks above looked things up for the unit: it starts again.
  request.finder.StartUnit(request.path);
  return Rescan(std::move(kept_scan), [&] { return Fresh(request); });
}

TUnitScan TScanCache::Rescan(TKept stale,
                             const std::function<TUnitScan()>& scan) {
  const size_t used = used_.size();
  TUnitScan fresh = scan();
  if (used_.size() == used && fresh.read && !fresh.outside_text) {
    used_.push_back(std::move(stale));
  } else {
    changed_ = true;
  }
  return fresh;
}

bool TScanCache::Save(const TWalkResult& walk) {
  if (file_.empty() || finder_ == nullptr) return true;
  // The usual warm run: every scan and lookup came from the file, whose
  // folders all held. (The walk's lookups only add to what it was given.)
  if (!changed_ && used_.size() == stored_ &&
      finder_->memo().size() == lookups_stored_) {
    return true;
  }
  // The folders the walk's lookups looked into: those checked at the
  // start, and those it listed since.
  std::vector<std::pair<std::string, TFileSystem::TStamp>> listed;
  bool lookups_kept = finder_->folder_index().Stamps(&listed);
  std::vector<std::pair<std::string, TFileSystem::TStamp>> folders = folders_;
  for (auto& folder : listed) folders.push_back(std::move(folder));
  for (const auto& [path, stamp] : folders) {
    // A folder changed this recently may change again unseen.
    if (stamp.mtime_ns > started_ns_ - kRecentNs) lookups_kept = false;
  }
  const TLookupMemo& lookups = finder_->memo();
  if (!lookups_kept) {
    folders.clear();
  } else if (lookups.size() != lookups_stored_) {
    changed_ = true;
  }
  if (!changed_ && used_.size() == stored_) return true;
  // The clauses the walk took, back with their scans.
  std::unordered_map<std::string_view, const TWalkUnit*> walked;
  walked.reserve(walk.units.size());
  for (const TWalkUnit& unit : walk.units) walked.emplace(unit.path, &unit);
  for (TKept& used : used_) {
    TUnitScan& scan = used.scan;
    // Grams still in the old file's bytes, which the new file replaces.
    if (scan.grams.empty()) scan.grams = used.grams;
    auto it = walked.find(scan.path);
    if (it == walked.end()) continue;
    scan.clauses.interface_uses = it->second->interface_uses;
    scan.clauses.implementation_uses = it->second->implementation_uses;
  }
  std::vector<const TUnitScan*> scans;
  scans.reserve(used_.size());
  for (const TKept& used : used_) scans.push_back(&used.scan);
  TFileSystem::TWriteOptions options;
  options.replace_link = true;  // the cache's own file, never a link's target
  options.durable = false;      // a lost or damaged file is only scanned over
  const std::string bytes = lookups_kept
                                ? EncodeScanFile(key_, scans, lookups, folders)
                                : EncodeScanFile(key_, scans);
  return fs_.WriteFileWith(file_, bytes, options).status ==
         TFileSystem::TWriteStatus::kWritten;
}

}  // namespace tarnwick
