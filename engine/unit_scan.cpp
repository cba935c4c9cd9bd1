#include "engine/unit_scan.h"

#include <algorithm>
#include <cerrno>

#include "engine/source_limits.h"
#include "platform/read_buffer.h"
#include "platform/scope_exit.h"

namespace tarnwick {

namespace {

// The finder as the preprocessor's include source, keeping what the scan
// records on the way.
class TRecordingSource : public TIncludeSource {
 public:
  TRecordingSource(TUnitFinder& finder, TUnitScan* scan)
      : finder_(finder), scan_(scan) {}

  std::string FindInclude(const std::string& includer,
                          std::string_view name) override {
    std::string found = finder_.FindInclude(includer, name);
    scan_->lookups.push_back(
        {includer, std::string(name), found, local_include_paths_});
    return found;
  }
  bool ReadFile(const std::string& path, std::string* contents) override {
    TFileSystem::TStamp stamp;
    if (!finder_.ReadInclude(path, contents, &stamp)) return false;
    scan_->files.emplace_back(path, stamp);
    return true;
  }
  bool ReadFileText(const std::string& path, TReadBuffer* storage,
                    std::optional<std::string_view>* kept) override {
    TFileSystem::TStamp stamp;
    if (!finder_.ReadIncludeText(path, storage, kept, &stamp)) return false;
    scan_->files.emplace_back(path, stamp);
    return true;
  }
  std::string HostPath(const std::string& path) override {
    return finder_.HostPath(path);
  }
  // The finder keeps the search paths a unit sets for itself.
  void AddUnitPath(const std::string& unit_file,
                   std::string_view value) override {
    scan_->local_paths.push_back({true, unit_file, std::string(value)});
    finder_.AddUnitPath(unit_file, value);
  }
  void AddIncludePath(const std::string& unit_file,
                      std::string_view value) override {
    scan_->local_paths.push_back({false, unit_file, std::string(value)});
    local_include_paths_ = scan_->local_paths.size();
    finder_.AddIncludePath(unit_file, value);
  }
  void Included(const TIncludeDirective& directive) override {
    scan_->includes.push_back(directive);
  }
  void Skipped(const std::string& path, size_t begin, size_t end) override {
    scan_->skipped.push_back({path, begin, end});
  }

 private:
  TUnitFinder& finder_;
  TUnitScan* scan_;
  // The local paths an include lookup depends on: those up to the last
  // include path (a unit path changes no include lookup).
  size_t local_include_paths_ = 0;
};

// Reads the unit through `reader` (made for its text, reading through
// `source`) into `*scan`.
void ReadUnit(TPreprocessor& reader, const TFileSystem::TStamp& stamp,
              const TScanTextHook* hook, TUnitScan* scan) {
  const bool non_code = hook != nullptr && hook->non_code;
  reader.AllowSkimming(!non_code);
  scan->clauses = ReadUsesClauses(reader);
  // The rest is read for its faults and its skipped code.
  reader.ReadToEnd();
  scan->outside_text = reader.ComparedOutsideText();
  if (non_code) {
    scan->has_non_code = true;
    scan->non_code = reader.NonCodeRanges();
  }
  if (hook != nullptr && hook->on_text) {
    hook->on_text(reader.UnitText(), stamp,
                  non_code ? &scan->non_code : nullptr);
  }
}

// The scan's start, and the sink its warnings go to.
TUnitScan StartScan(const std::string& path, const TFileSystem::TStamp& stamp) {
  TUnitScan scan;
  scan.path = path;
  scan.read = true;
  scan.files.emplace_back(path, stamp);
  return scan;
}

TWarningSink ScanWarnings(TUnitScan* scan) {
  return [scan](const std::string& host, int line, const std::string& text) {
    scan->warnings.push_back({host, line, text});
  };
}

}  // namespace

TUnitScan ScanUnit(TUnitFinder& finder, const std::string& path,
                   const TDefines& global, const TDialect& dialect,
                   const TScanTextHook* hook) {
  // The unit file itself is read directly, into the walk's buffer for unit
  // files: the finder keeps only include files, which many units read.
  TReadBuffer* buffer = finder.TakeUnitBuffer();
  TReadBuffer own;
  TScopeExit give_back([&finder, buffer] {
    if (buffer != nullptr) finder.ReturnUnitBuffer();
  });
  if (buffer == nullptr) buffer = &own;
  TFileSystem::TStamp stamp;
  if (finder.file_system().ReadFileInto(path, kMaxSourceSize, &stamp, buffer) !=
      TFileSystem::TReadResult::kRead) {
    TUnitScan scan;
    scan.path = path;
    scan.read_error = errno;
    return scan;
  }
  TUnitScan scan = StartScan(path, stamp);
  TRecordingSource source(finder, &scan);
  TPreprocessor reader(path, TBorrowedText{buffer->text()}, global, dialect,
                       &source, ScanWarnings(&scan));
  ReadUnit(reader, stamp, hook, &scan);
  return scan;
}

TUnitScan ScanUnitText(TUnitFinder& finder, const std::string& path,
                       std::string contents, const TFileSystem::TStamp& stamp,
                       const TDefines& global, const TDialect& dialect,
                       const TScanTextHook* hook) {
  TUnitScan scan = StartScan(path, stamp);
  TRecordingSource source(finder, &scan);
  TPreprocessor reader(path, std::move(contents), global, dialect, &source,
                       ScanWarnings(&scan));
  ReadUnit(reader, stamp, hook, &scan);
  return scan;
}

bool IncludesStillHold(TUnitFinder& finder, const TUnitScan& scan) {
  if (!scan.read || scan.files.empty() || scan.outside_text) return false;
  TFileSystem::TStamp now;
  for (size_t i = 1; i < scan.files.size(); ++i) {
    const auto& [path, stamp] = scan.files[i];
    if (!finder.StampOf(path, &now) || now != stamp) return false;
  }
  // Each lookup again, with the unit's own include paths as they stood:
  // an include may have appeared in a folder searched before the one it
  // was found in, or where none was found.
  finder.StartUnit(scan.path);
  size_t applied = 0;
  for (const TIncludeLookup& lookup : scan.lookups) {
    const size_t wanted = std::min(lookup.local_paths, scan.local_paths.size());
    for (; applied < wanted; ++applied) {
      const TLocalPath& local = scan.local_paths[applied];
      if (local.unit_path) {
        finder.AddUnitPath(local.unit_file, local.value);
      } else {
        finder.AddIncludePath(local.unit_file, local.value);
      }
    }
    if (finder.IncludeFound(lookup.includer, lookup.name) != lookup.found)
      return false;
  }
  return true;
}

bool ScanStillHolds(TUnitFinder& finder, const TUnitScan& scan) {
  if (!scan.read || scan.files.empty()) return false;
  TFileSystem::TStamp now;
  if (!finder.StampOf(scan.files[0].first, &now) ||
      now != scan.files[0].second) {
    return false;
  }
  return IncludesStillHold(finder, scan);
}

}  // namespace tarnwick
