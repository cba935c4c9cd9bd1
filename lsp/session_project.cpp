// The session's project: finding it, walking it, and publishing what the
// walk found.
#include <utility>

#include "lsp/protocol.h"
#include "lsp/session.h"
#include "lsp/uri.h"
#include "lsp/work_progress.h"

namespace tarnwick {

namespace {

// A walk older than this is done again before a request is answered:
// files may change on disk without the editor saying so.
constexpr auto kWalkStaysFresh = std::chrono::seconds(1);

}  // namespace

void TSession::UseProject(const std::string& host_path) {
  std::string problem;
  const TProjectSettings file =
      ReadSettingsFile(SettingsFileOf(host_path), &problem);
  if (!problem.empty()) server_.Log(2, problem);
  project_ = std::make_unique<TProjectState>(
      fs_, host_path, CombineSettings(file, client_settings_));
  // The index reads through the old project's finder, gone now: it takes
  // the next walk before it is used again, keeping what still holds.
  symbols_generation_ = 0;
  looked_for_project_ = true;
  last_failure_.clear();
  server_.Log(3, "project: " + host_path);
  ScheduleWalk();
}

void TSession::LookForProject(const std::string& host_folder) {
  if (project_) return;
  const std::string found =
      FindProjectUpward(host_folder, [this](const std::string& folder) {
        std::vector<TFolderEntry> entries;
        std::vector<std::string> names;
        fs_.ListFolder(fs_.FromHostPath(folder), &entries);
        for (const TFolderEntry& entry : entries) {
          if (entry.kind == TFolderEntry::TKind::kFile)
            names.push_back(entry.name);
        }
        return names;
      });
  if (!found.empty()) {
    UseProject(found);
  } else if (!looked_for_project_) {
    looked_for_project_ = true;
    server_.Log(
        3, "no project file (.lpi, .dproj, .lpr, .dpr) above " + host_folder);
  }
}

void TSession::ScheduleWalk() {
  if (!project_) return;
  project_->MarkStale();
  // A walk already queued or running is out of date now; what it read
  // stays for the new one.
  server_.CancelJobs();
  server_.Post([this](const TCancelToken& cancel) {
    if (EnsureWalked(cancel, true)) ScheduleSymbolWork();
  });
}

bool TSession::EnsureWalked(const TCancelToken& cancel, bool show_progress) {
  if (!project_) return false;
  const bool old =
      std::chrono::steady_clock::now() - walked_at_ > kWalkStaysFresh;
  if (project_->walked() && !project_->stale() && !old) return true;
  std::string failure;
  bool walked;
  {
    // The first walk reads everything: it shows progress at once.
    TWorkProgress progress(
        server_, show_progress && Capable({"window", "workDoneProgress"}),
        /*at_once=*/!project_->walked(), "Indexing", cancel);
    walked = project_->Refresh(
        cancel,
        [&progress](size_t read, size_t known) { progress.Units(read, known); },
        &failure);
  }
  if (!walked) {
    if (failure != last_failure_) server_.Log(1, failure);
    last_failure_ = failure;
    return project_->walked();
  }
  last_failure_.clear();
  walked_at_ = std::chrono::steady_clock::now();
  // At once: the index reads through the walk's finder, and the last
  // one is gone.
  TakeWalk();
  if (facts_generation_ != project_->generation()) {
    facts_ = ProjectFacts(*project_);
    facts_generation_ = project_->generation();
    Publish();
  }
  return true;
}

std::string TSession::TextOf(const std::string& host_path) {
  std::string text;
  fs_.ReadFile(fs_.FromHostPath(host_path), &text);
  return text;
}

json TSession::RangeOf(const TLineIndex& lines, const TFactPlace& place) {
  if (place.has_offsets) {
    return ToJson(TLspRange{lines.Position(place.begin, encoding_),
                            lines.Position(place.end, encoding_)});
  }
  // A line only: all of it.
  const size_t line = static_cast<size_t>(place.line - 1);
  return ToJson(TLspRange{lines.Position(lines.LineStart(line), encoding_),
                          lines.Position(lines.LineEnd(line), encoding_)});
}

json TSession::DiagnosticOf(const TLineIndex& lines, const TProblem& problem) {
  json diagnostic = {{"range", RangeOf(lines, problem.place)},
                     {"severity", static_cast<int>(problem.severity)},
                     {"source", "tarnwick"},
                     {"message", problem.message}};
  if (problem.unnecessary) diagnostic["tags"] = {1};  // Unnecessary
  return diagnostic;
}

bool TSession::StillHeld(const std::string& text, const TProblem& problem) {
  return problem.held.empty() ||
         (problem.place.has_offsets && problem.place.begin <= text.size() &&
          text.compare(problem.place.begin,
                       problem.place.end - problem.place.begin,
                       problem.held) == 0);
}

void TSession::Publish() {
  std::map<std::string, std::vector<TProblem>> problems;  // by host path
  for (const auto& [host, file] : facts_) {
    if (!file.problems.empty()) problems[host] = file.problems;
  }
  for (const auto& [host, hints] : unused_) {
    std::vector<TProblem>& all = problems[host];
    all.insert(all.end(), hints.begin(), hints.end());
  }
  std::map<std::string, std::string> now;  // URI -> diagnostics sent
  for (const auto& [host, file_problems] : problems) {
    const std::string uri = UriOf(host);
    // The same problems in a file the editor does not hold: the same
    // diagnostics, without reading the file again.
    auto old = published_.find(host);
    auto sent = diagnosed_.find(uri);
    if (old != published_.end() && old->second == file_problems &&
        sent != diagnosed_.end() && documents_.all().count(uri) == 0) {
      now.emplace(uri, sent->second);
      continue;
    }
    const std::string text = TextOf(host);
    const TLineIndex lines(text);
    json diagnostics = json::array();
    for (const TProblem& problem : file_problems) {
      if (!StillHeld(text, problem)) continue;
      diagnostics.push_back(DiagnosticOf(lines, problem));
    }
    std::string dumped = diagnostics.dump();
    if (sent == diagnosed_.end() || sent->second != dumped) {
      server_.Notify("textDocument/publishDiagnostics",
                     {{"uri", uri}, {"diagnostics", std::move(diagnostics)}});
    }
    now.emplace(uri, std::move(dumped));
  }
  published_ = std::move(problems);
  for (const auto& [uri, sent] : diagnosed_) {
    if (now.count(uri) == 0) {
      server_.Notify("textDocument/publishDiagnostics",
                     {{"uri", uri}, {"diagnostics", json::array()}});
    }
  }
  diagnosed_ = std::move(now);
  for (const auto& [uri, document] : documents_.all())
    PublishInactiveRegions(uri);
}

void TSession::PublishInactiveRegions(const std::string& uri) {
  if (!Capable(
          {"textDocument", "inactiveRegionsCapabilities", "inactiveRegions"}))
    return;
  const TDocument* document = documents_.Find(uri);
  if (document == nullptr) return;
  auto it = facts_.find(document->host_path);
  if (it == facts_.end() || !it->second.read) return;
  const TLineIndex lines(document->text);
  json regions = json::array();
  for (const auto& [begin, end] : it->second.skipped) {
    TFactPlace place;
    place.has_offsets = true;
    place.begin = begin;
    place.end = end;
    regions.push_back(RangeOf(lines, place));
  }
  json params = {{"textDocument", {{"uri", uri}}},
                 {"regions", std::move(regions)}};
  std::string sent = params.dump();
  auto [at, inserted] = inactive_sent_.emplace(uri, "");
  if (!inserted && at->second == sent) return;
  at->second = std::move(sent);
  server_.Notify("textDocument/inactiveRegions", std::move(params));
}

}  // namespace tarnwick
