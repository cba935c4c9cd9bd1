#include "symbols/finder_sources.h"

#include "engine/source_limits.h"

namespace tarnwick {

namespace {

// The include source a reading uses, keeping what the reading reads and
// looks up. Forwards everything to the finder.
class TRecordingIncludes : public TIncludeSource {
 public:
  explicit TRecordingIncludes(TUnitFinder& inner) : inner_(inner) {}

  std::string FindInclude(const std::string& includer,
                          std::string_view name) override {
    std::string found = inner_.FindInclude(includer, name);
    includes_.push_back({includer, std::string(name), found});
    return found;
  }
  bool ReadFile(const std::string& path, std::string* contents) override {
    if (!inner_.ReadFile(path, contents)) return false;
    Read(inner_, path);
    return true;
  }
  // Without a copy: an include that many units read (a package's settings)
  // is lent from the finder, which outlives the reading.
  bool ReadFileText(const std::string& path, TReadBuffer* storage,
                    std::optional<std::string_view>* kept) override {
    if (!inner_.ReadFileText(path, storage, kept)) return false;
    Read(inner_, path);
    return true;
  }
  std::string HostPath(const std::string& path) override {
    return inner_.HostPath(path);
  }
  void AddUnitPath(const std::string& unit_file,
                   std::string_view value) override {
    inner_.AddUnitPath(unit_file, value);
  }
  void AddIncludePath(const std::string& unit_file,
                      std::string_view value) override {
    inner_.AddIncludePath(unit_file, value);
  }
  void Included(const TIncludeDirective& directive) override {
    inner_.Included(directive);
  }
  void Skipped(const std::string& path, size_t begin, size_t end) override {
    inner_.Skipped(path, begin, end);
  }

  // Keeps the stamp `finder` read `path` at.
  void Read(const TUnitFinder& finder, const std::string& path) {
    TFileSystem::TStamp stamp;
    if (finder.ReadStamp(path, &stamp)) {
      files_.push_back({path, stamp});
    } else {
      complete_ = false;
    }
  }

  std::vector<TReadFile> files_;
  std::vector<TIncludeLookup> includes_;
  bool complete_ = true;

 private:
  TUnitFinder& inner_;
};

// The text of a reading's unit file: the buffer the finder lends for unit
// files, one read after the other, or one of its own while that is lent.
// Gives the finder's back when it goes.
class TUnitTextHolder {
 public:
  explicit TUnitTextHolder(TUnitFinder& lender)
      : lender_(&lender), buffer_(lender.TakeUnitBuffer()) {
    if (buffer_ == nullptr) {
      lender_ = nullptr;
      buffer_ = &own_;
    }
  }
  ~TUnitTextHolder() {
    if (lender_ != nullptr) lender_->ReturnUnitBuffer();
  }
  TUnitTextHolder(const TUnitTextHolder&) = delete;
  TUnitTextHolder& operator=(const TUnitTextHolder&) = delete;
  TReadBuffer* buffer() { return buffer_; }

 private:
  TUnitFinder* lender_;
  TReadBuffer own_;
  TReadBuffer* buffer_;
};

// A preprocessor that owns the include source it reads through and its
// unit's text, both made before it.
struct TIncludesHolder {
  TIncludesHolder(TUnitFinder& inner, std::unique_ptr<TUnitTextHolder> held)
      : includes(inner), unit_text(std::move(held)) {}
  TRecordingIncludes includes;
  std::unique_ptr<TUnitTextHolder> unit_text;
};
class TRecordedPreprocessor : private TIncludesHolder, public TPreprocessor {
 public:
  // Reads the unit's file as `held` holds it.
  TRecordedPreprocessor(TUnitFinder& finder, const std::string& path,
                        std::unique_ptr<TUnitTextHolder> held,
                        const TDefines& defines, const TDialect& dialect,
                        const TWarningSink& warn)
      : TIncludesHolder(finder, std::move(held)),
        TPreprocessor(path,
                      TBorrowedText{static_cast<TIncludesHolder&>(*this)
                                        .unit_text->buffer()
                                        ->text()},
                      defines, dialect,
                      &static_cast<TIncludesHolder&>(*this).includes, warn) {}
  TRecordingIncludes& recording() { return TIncludesHolder::includes; }
  const TRecordingIncludes& recording() const {
    return TIncludesHolder::includes;
  }
};

void AppendDefines(const TDefines& defines, std::string* key) {
  for (const auto& [name, value] : defines.Sorted()) {
    *key += name;
    *key += defines.Body(name) != nullptr ? ":=" : "=";
    *key += value;
    *key += '\n';
  }
}

void AppendDialect(const TDialect& d, std::string* key) {
  *key += "mode " + d.mode + " " + std::to_string(d.modeswitches) + " " +
          (d.nested_comments ? "n" : "-") + (d.free_pascal ? "f" : "-") +
          (d.macros ? "m" : "-") + " ";
  for (const auto& [letter, on] : d.switches) {
    *key += letter;
    *key += on ? '+' : '-';
  }
  *key += '\n';
}

}  // namespace

std::string TFinderSources::FileOf(std::string_view name) {
  const std::string key(name);
  auto it = placed_.find(key);
  if (it != placed_.end()) return it->second;
  if (auto compiled = compiled_.find(key); compiled != compiled_.end())
    return runtime_ == nullptr ? ""
                               : runtime_->FindSource(name, compiled->second);
  // Asked for no unit in particular: no unit's own {$UNITPATH} applies.
  finder_.StartUnit("");
  const TUnitLookup found = finder_.FindUnit(name, "");
  if (found.kind == TUnitKind::kSource) return found.path;
  // A compiled unit's source, from the sources it was built from.
  if (runtime_ == nullptr) return "";
  return runtime_->FindSource(
      name, found.kind == TUnitKind::kCompiled ? found.path : std::string());
}

TFinderSources::TReading TFinderSources::ReadingFor(const std::string& path) {
  TRuntimeSources::TBuildReading build;
  if (runtime_ != nullptr && runtime_->ReadingOf(path, &build))
    return {build.includes, build.defines, build.dialect, true};
  return {&finder_, &defines_, &dialect_, false};
}

std::unique_ptr<TPreprocessor> TFinderSources::Open(const std::string& path,
                                                    const TWarningSink& warn) {
  // Read straight into a buffer used again for the next unit, as the walk
  // reads them: a unit file is read once, where include files are kept
  // for the units that read them again.
  auto text = std::make_unique<TUnitTextHolder>(finder_);
  TFileSystem::TStamp stamp;
  if (finder_.file_system().ReadFileInto(path, kMaxSourceSize, &stamp,
                                         text->buffer()) !=
      TFileSystem::TReadResult::kRead)
    return nullptr;
  const TReading reading = ReadingFor(path);
  // Its own {$INCLUDEPATH} folders count for its includes.
  reading.includes->StartUnit(path);
  auto source = std::make_unique<TRecordedPreprocessor>(
      *reading.includes, path, std::move(text), *reading.defines,
      *reading.dialect, warn);
  source->recording().files_.push_back({path, stamp});
  return source;
}

std::string TFinderSources::ReadingKey(const std::string& path) {
  const TReading reading = ReadingFor(path);
  TKnownKey& known = keys_[path];
  if (known.defines == reading.defines && known.dialect == reading.dialect &&
      !known.key.empty())
    return known.key;
  std::string key = path + "\n";
  key += reading.runtime ? "runtime\n" : "project\n";
  AppendDefines(*reading.defines, &key);
  AppendDialect(*reading.dialect, &key);
  known = {reading.defines, reading.dialect, key};
  return key;
}

bool TFinderSources::ReadingOf(const TPreprocessor& source,
                               std::vector<TReadFile>* files,
                               std::vector<TIncludeLookup>* includes) {
  const auto* recorded = dynamic_cast<const TRecordedPreprocessor*>(&source);
  if (recorded == nullptr || !recorded->recording().complete_) return false;
  *files = recorded->recording().files_;
  *includes = recorded->recording().includes_;
  return true;
}

bool TFinderSources::StillHolds(const std::string& path,
                                const std::vector<TReadFile>& files,
                                const std::vector<TIncludeLookup>& includes) {
  TFileSystem& fs = finder_.file_system();
  std::string scratch;
  for (const TReadFile& file : files) {
    TFileSystem::TStamp stamp = file.stamp;
    if (fs.ReadFileIfChanged(file.path, &stamp, &scratch) !=
        TFileSystem::TReadResult::kUnchanged)
      return false;
  }
  if (includes.empty()) return true;
  const TReading reading = ReadingFor(path);
  reading.includes->StartUnit(path);
  for (const TIncludeLookup& lookup : includes) {
    if (reading.includes->FindInclude(lookup.includer, lookup.name) !=
        lookup.found)
      return false;
  }
  return true;
}

}  // namespace tarnwick
