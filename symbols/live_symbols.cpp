#include "symbols/live_symbols.h"

#include <algorithm>

#include "symbols/project_symbols.h"

namespace tarnwick {

namespace {

std::string UpperPath(const std::string& path) {
  std::string key = path;
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return key;
}

// Runs `settle` however the work it guards ends.
class TSettleAtEnd {
 public:
  explicit TSettleAtEnd(TLiveSymbols& live) : live_(live) {}
  ~TSettleAtEnd() { live_.Settle(); }

 private:
  TLiveSymbols& live_;
};

}  // namespace

TLiveSymbols::TLiveSymbols(TFileSystem& fs, TWarningSink warn)
    : fs_(fs), warn_(std::move(warn)) {}

TLiveSymbols::~TLiveSymbols() = default;

TLiveSymbols::TMark TLiveSymbols::Stamp(const std::string& path) {
  TMark mark;
  mark.path = path;
  std::string contents;
  mark.present = fs_.ReadFileIfChanged(path, &mark.stamp, &contents) ==
                 TFileSystem::TReadResult::kRead;
  return mark;
}

bool TLiveSymbols::Differs(TMark* mark) {
  std::string contents;
  TFileSystem::TStamp now = mark->stamp;
  switch (fs_.ReadFileIfChanged(mark->path, &now, &contents)) {
    case TFileSystem::TReadResult::kUnchanged:
      return false;
    case TFileSystem::TReadResult::kFailed: {
      const bool was_there = mark->present;
      mark->present = false;
      mark->stamp = TFileSystem::TStamp();
      return was_there;
    }
    case TFileSystem::TReadResult::kRead:
      break;
  }
  mark->stamp = now;
  mark->present = true;
  return true;
}

void TLiveSymbols::Take(const TExactProject& project) {
  auto sources = std::make_unique<TFinderSources>(
      *project.finder, project.target.defines, ProjectDialect(project));
  std::map<std::string, std::string> placed;
  for (const TWalkUnit& unit : project.walk.units) {
    sources->Place(unit.name, unit.path);
    placed.emplace(unit.name, unit.path);
  }
  sources_.Use(std::move(sources));

  TSettings settings;
  settings.config = project.config;
  settings.target = project.target.name;
  settings.defines = project.target.defines.All();
  // A unit whose file is another now: the answers that went to the old
  // one are spread everywhere.
  bool moved = false;
  bool new_names = false;
  for (const auto& [name, path] : placed) {
    auto it = placed_.find(name);
    if (it == placed_.end()) {
      new_names = true;
    } else if (UpperPath(it->second) != UpperPath(path)) {
      moved = true;
    }
  }
  read_again_.clear();
  forgotten_.clear();
  started_anew_ = !index_ || moved || !(settings == settings_);
  if (started_anew_) {
    index_ = std::make_unique<TSymbolIndex>(sources_, warn_);
    marks_.clear();
    loaded_.clear();
  } else {
    for (uint32_t u = 0; u < marks_.size(); ++u) {
      bool differs = false;
      for (TMark& mark : marks_[u]) differs = Differs(&mark) || differs;
      if (differs) read_again_.push_back(u);
    }
    if (!read_again_.empty() || new_names)
      forgotten_ = index_->ReadAgain(read_again_, new_names);
  }
  settings_ = std::move(settings);
  placed_ = std::move(placed);

  const std::vector<uint32_t> units_before = std::move(units_);
  units_.clear();
  pending_.clear();
  next_pending_ = 0;
  for (const TWalkUnit& unit : project.walk.units) {
    auto it = loaded_.find(UpperPath(unit.path));
    if (it != loaded_.end()) {
      units_.push_back(it->second);
    } else {
      pending_.push_back(unit.path);
    }
  }
  if (started_anew_ || !read_again_.empty() || !forgotten_.empty() ||
      units_ != units_before)
    ++version_;
  Unsettle();
  // Files read again now are stamped as they were compared, before the
  // reading: a change made meanwhile shows at the next Take.
  Settle();
}

bool TLiveSymbols::Work(const std::function<void()>& check,
                        std::chrono::milliseconds budget) {
  if (!index_ || done_) return true;
  const auto deadline = std::chrono::steady_clock::now() + budget;
  TSettleAtEnd settle(*this);
  auto out_of_time = [&] {
    return std::chrono::steady_clock::now() > deadline;
  };
  while (next_pending_ < pending_.size()) {
    if (check) check();
    const std::string& path = pending_[next_pending_];
    const uint32_t u = index_->LoadFile(path);
    ++next_pending_;
    ++version_;
    if (u != kNone) {
      loaded_[UpperPath(path)] = u;
      if (std::find(units_.begin(), units_.end(), u) == units_.end())
        units_.push_back(u);
    }
    if (out_of_time()) return false;
  }
  while (next_resolve_ < units_.size()) {
    if (check) check();
    index_->Resolve(units_[next_resolve_]);
    ++next_resolve_;
    if (out_of_time() && next_resolve_ < units_.size()) return false;
  }
  done_ = true;
  return true;
}

void TLiveSymbols::Settle() {
  if (!index_) return;
  marks_.resize(index_->unit_count());
  for (uint32_t u = 0; u < marks_.size(); ++u) {
    const std::vector<std::string>& files = index_->unit(u).files;
    std::vector<TMark>& marks = marks_[u];
    bool same = marks.size() == files.size();
    for (size_t i = 0; same && i < files.size(); ++i)
      same = marks[i].path == files[i];
    if (same) continue;
    std::vector<TMark> now;
    for (const std::string& path : files) {
      auto it = std::find_if(marks.begin(), marks.end(),
                             [&](const TMark& m) { return m.path == path; });
      now.push_back(it != marks.end() ? *it : Stamp(path));
    }
    marks = std::move(now);
  }
}

}  // namespace tarnwick
