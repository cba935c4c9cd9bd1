// What one language server knows and does: the client's capabilities and
// the position encoding agreed with it, the open documents over the file
// system, and the one project it serves, with the handlers of every
// method the server answers.
//
// The project is found once: from the initialization option "project",
// else upward from the workspace folder, else upward from the first
// document opened. It is walked on `initialized` (or when found), and
// again after every edit, in the background, taking what did not change
// from the last walk; a request walks first when the walk is out of date,
// or older than a second (files may change on disk too). Each walk
// publishes the diagnostics and the inactive regions that changed, and
// brings the project's symbol index up to date (reading again only the
// units whose files changed); the rest of the indexing runs in the
// background in short slices, between requests.
//
// The session lives as long as the server's run. Its handlers run on the
// server's worker thread only, so it needs no lock. The disk file system
// and the server must outlive it.
#ifndef TARNWICK_LSP_SESSION_H_
#define TARNWICK_LSP_SESSION_H_

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lsp/documents.h"
#include "lsp/json_rpc.h"
#include "lsp/line_index.h"
#include "lsp/overlay_file_system.h"
#include "lsp/place_mapper.h"
#include "lsp/project_facts.h"
#include "lsp/project_locator.h"
#include "lsp/project_settings.h"
#include "lsp/project_state.h"
#include "lsp/server.h"
#include "platform/file_system.h"
#include "symbols/live_symbols.h"
#include "symbols/symbol_search.h"

namespace tarnwick {

class TSession {
 public:
  TSession(TLanguageServer& server, TFileSystem& disk);
  ~TSession();
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  // Puts the session's handlers into the server's table.
  void Register();

 private:
  // Lifecycle, documents and settings (session.cpp).
  json Initialize(const json& params);
  void Initialized();
  void DidOpen(const json& params);
  void DidChange(const json& params);
  void DidClose(const json& params);
  void DidChangeConfiguration(const json& params);
  bool Capable(std::initializer_list<const char*> path) const;

  // The project (session_project.cpp).
  // Takes the project at `host_path` with the settings in force.
  void UseProject(const std::string& host_path);
  // Finds the project upward from `host_folder` when there is none yet.
  void LookForProject(const std::string& host_folder);
  // Walks again in the background, after the work queued so far.
  void ScheduleWalk();
  // Walks when out of date; false when there is no walk to answer from.
  bool EnsureWalked(const TCancelToken& cancel, bool show_progress);
  // Publishes the diagnostics that changed: the facts of the last walk
  // and the unused uses entries.
  void Publish();
  void PublishInactiveRegions(const std::string& uri);

  // Places (session_project.cpp).
  // The text of a host file: the open document's, else the file's.
  std::string TextOf(const std::string& host_path);
  json RangeOf(const TLineIndex& lines, const TFactPlace& place);
  // A problem as the protocol's Diagnostic.
  json DiagnosticOf(const TLineIndex& lines, const TProblem& problem);
  // Whether `text` still holds what a problem about a name was found at.
  static bool StillHeld(const std::string& text, const TProblem& problem);

  // The symbol index (session_symbols.cpp).
  // Settles the index when a request is done with it.
  class TSymbolsInUse {
   public:
    explicit TSymbolsInUse(TLiveSymbols* symbols) : symbols_(symbols) {}
    ~TSymbolsInUse() {
      if (symbols_ != nullptr) symbols_->Settle();
    }
    TSymbolsInUse(const TSymbolsInUse&) = delete;
    TSymbolsInUse& operator=(const TSymbolsInUse&) = delete;
    explicit operator bool() const { return symbols_ != nullptr; }
    TLiveSymbols* operator->() const { return symbols_; }
    TLiveSymbols& operator*() const { return *symbols_; }

   private:
    TLiveSymbols* symbols_;
  };
  // The index as of the last walk (walking first when that is out of
  // date), or nullptr without a walk. With `whole`, every unit of the
  // project is read and resolved first.
  TLiveSymbols* Symbols(const TCancelToken& cancel, bool whole);
  // Hands a new walk to the index.
  void TakeWalk();
  // Indexes the rest in the background, a slice at a time, and then works
  // out the unused uses entries.
  void ScheduleSymbolWork();
  // Works out the unused uses entries once the index is whole and has
  // changed since, and publishes them.
  void UpdateUnusedHints(TLiveSymbols& symbols);
  // Quick fixes: "Remove unused unit" for the unused entries in range.
  json CodeActions(const json& params, const TCancelToken& cancel);
  // A request's textDocument and position, as the symbol layer counts.
  struct TRequestPlace {
    std::string host;
    std::string windows;
    std::string text;
    size_t offset = 0;
  };
  TRequestPlace PlaceOfRequest(const json& params);
  // The declaration the name at `place` stands for.
  TDeclRef DeclarationAtPlace(TLiveSymbols& symbols,
                              const TRequestPlace& place);
  TPlaceMapper Mapper(TLiveSymbols& symbols);
  json SymbolDefinition(const json& params, const TCancelToken& cancel);
  json References(const json& params, const TCancelToken& cancel);
  json PrepareRename(const json& params, const TCancelToken& cancel);
  json Rename(const json& params, const TCancelToken& cancel);

  // Outlines and hovers (session_outline.cpp).
  json Hover(const json& params, const TCancelToken& cancel);
  json DocumentSymbols(const json& params, const TCancelToken& cancel);
  json WorkspaceSymbols(const json& params, const TCancelToken& cancel);

  // Features (session_features.cpp).
  json Definition(const json& params, const TCancelToken& cancel);
  json DocumentLinks(const json& params, const TCancelToken& cancel);
  json ExecuteCommand(const json& params, const TCancelToken& cancel);
  // The link whose text holds the request's position, or nullptr.
  const TLink* LinkAt(const json& params);
  // The host path of the document `uri`.
  std::string HostOf(const std::string& uri);
  // The URI of a host file: the one the client opened it by, if it did.
  std::string UriOf(const std::string& host_path) const;

  TLanguageServer& server_;
  TOverlayFileSystem fs_;
  TDocumentStore documents_;
  TPositionEncoding encoding_ = TPositionEncoding::kUtf16;
  json client_capabilities_;
  std::string workspace_folder_;  // host path, "" when none
  std::string project_option_;    // the client's "project", as given
  TProjectSettings client_settings_;
  std::vector<std::string> setting_problems_;  // told once initialized

  std::unique_ptr<TProjectState> project_;
  bool looked_for_project_ = false;
  std::string last_failure_;  // told once per distinct failure
  std::chrono::steady_clock::time_point walked_at_;
  std::map<std::string, TFileFacts> facts_;  // by host path
  uint64_t facts_generation_ = 0;
  std::unique_ptr<TLiveSymbols> symbols_;
  uint64_t symbols_generation_ = 0;  // of the walk the index took
  // The project's declarations for workspace/symbol, as of the index's
  // version `catalog_version_`.
  std::unique_ptr<TSymbolCatalog> catalog_;
  uint64_t catalog_version_ = 0;
  // The unused uses entries as hints, by host path, as of the index's
  // version `unused_version_`; none while a new walk is being indexed.
  std::map<std::string, std::vector<TProblem>> unused_;
  uint64_t unused_version_ = 0;
  // The problems last published for each host path.
  std::map<std::string, std::vector<TProblem>> published_;
  // What was last sent for each URI, so that only changes go out.
  std::map<std::string, std::string> diagnosed_;
  std::map<std::string, std::string> inactive_sent_;
};

}  // namespace tarnwick

#endif  // TARNWICK_LSP_SESSION_H_
