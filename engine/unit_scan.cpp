#include "engine/unit_scan.h"

#include <cerrno>

#include "engine/source_limits.h"

namespace tarnwick {

namespace {

// The finder as the preprocessor's include source, keeping what the scan
// records on the way.
class TRecordingSource : public TIncludeSource {
 public:
  TRecordingSource(TUnitFinder& finder, TUnitScan* scan, bool stamped)
      : finder_(finder), scan_(scan), stamped_(stamped) {}

  bool ReadStamped(const std::string& path, std::string* contents) {
    if (!stamped_) return finder_.ReadFile(path, contents);
    TFileSystem::TStamp stamp;
    if (finder_.file_system().ReadFileUpTo(path, kMaxSourceSize, &stamp,
                                           contents) !=
        TFileSystem::TReadResult::kRead) {
      return false;
    }
    scan_->files.emplace_back(path, stamp);
    return true;
  }

  std::string FindInclude(const std::string& includer,
                          std::string_view name) override {
    return finder_.FindInclude(includer, name);
  }
  bool ReadFile(const std::string& path, std::string* contents) override {
    return ReadStamped(path, contents);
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
  bool stamped_;
};

}  // namespace

TUnitScan ScanUnit(TUnitFinder& finder, const std::string& path,
                   const TDefines& global, const TDialect& dialect,
                   bool stamped, const TScanTextHook* hook) {
  TUnitScan scan;
  scan.path = path;
  TRecordingSource source(finder, &scan, stamped);
  // The unit file itself is read directly: the finder keeps only include
  // files, which many units read.
  std::string contents;
  TFileSystem::TStamp stamp;
  if (finder.file_system().ReadFileUpTo(path, kMaxSourceSize, &stamp,
                                        &contents) !=
      TFileSystem::TReadResult::kRead) {
    scan.read_error = errno;
    return scan;
  }
  if (stamped) scan.files.emplace_back(path, stamp);
  scan.read = true;
  TPreprocessor reader(
      path, std::move(contents), global, dialect, &source,
      [&scan](const std::string& host, int line, const std::string& text) {
        scan.warnings.push_back({host, line, text});
      });
  const bool non_code = hook != nullptr && hook->non_code;
  reader.AllowSkimming(!non_code);
  scan.clauses = ReadUsesClauses(reader);
  // The rest is read for its faults and its skipped code.
  reader.ReadToEnd();
  if (hook != nullptr && hook->on_text) {
    std::vector<std::pair<size_t, size_t>> ranges;
    if (non_code) ranges = reader.NonCodeRanges();
    hook->on_text(reader.UnitText(), stamp, non_code ? &ranges : nullptr);
  }
  return scan;
}

bool ScanStillHolds(TFileSystem& fs, const TUnitScan& scan) {
  if (!scan.read || scan.files.empty()) return false;
  std::string contents;
  for (const auto& [path, stamp] : scan.files) {
    TFileSystem::TStamp now = stamp;
    if (fs.ReadFileUpTo(path, kMaxSourceSize, &now, &contents) !=
        TFileSystem::TReadResult::kUnchanged) {
      return false;
    }
  }
  for (const TIncludeDirective& include : scan.includes) {
    if (include.found.empty()) return false;
  }
  return true;
}

}  // namespace tarnwick
