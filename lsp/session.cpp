#include "lsp/session.h"

#include "lsp/protocol.h"
#include "lsp/uri.h"

namespace tarnwick {

namespace {

// The commands of workspace/executeCommand.
const char* const kCommands[] = {"tarnwick.units", "tarnwick.why",
                                 "tarnwick.graph", "tarnwick.find",
                                 "tarnwick.paths"};

// The host folder a workspace folder's URI names, or "".
std::string FolderOfUri(const json& uri) {
  if (!uri.is_string()) return "";
  return HostPathOfUri(uri.get<std::string>()).value_or("");
}

// The server's own settings inside a configuration object: under
// "tarnwick", or the object itself when it holds the server's keys; null
// when it is about something else (a client may send every section it
// knows).
json OwnSettings(const json& settings) {
  if (!settings.is_object()) return nullptr;
  auto it = settings.find("tarnwick");
  if (it != settings.end()) return *it;
  for (const char* key :
       {"project", "defines", "undefines", "target", "buildMode"}) {
    if (settings.contains(key)) return settings;
  }
  return nullptr;
}

}  // namespace

TSession::TSession(TLanguageServer& server, TFileSystem& disk)
    : server_(server), fs_(disk), documents_(fs_) {}

TSession::~TSession() = default;

void TSession::Register() {
  server_.OnRequest("initialize",
                    [this](const json& params, const TCancelToken&) {
                      return Initialize(params);
                    });
  server_.OnNotification("initialized", [this](const json&) { Initialized(); });
  server_.OnNotification("textDocument/didOpen",
                         [this](const json& params) { DidOpen(params); });
  server_.OnNotification("textDocument/didChange",
                         [this](const json& params) { DidChange(params); });
  // A walk running when the text or the settings change is out of date:
  // it stops, and the next one takes on from the scans it made.
  server_.CancelJobsOn("textDocument/didChange");
  server_.CancelJobsOn("workspace/didChangeConfiguration");
  server_.OnNotification("textDocument/didClose",
                         [this](const json& params) { DidClose(params); });
  // Saved files are read through the same stamps as any other.
  server_.OnNotification("textDocument/didSave",
                         [this](const json&) { ScheduleWalk(); });
  server_.OnNotification("workspace/didChangeWatchedFiles",
                         [this](const json&) { ScheduleWalk(); });
  server_.OnNotification(
      "workspace/didChangeConfiguration",
      [this](const json& params) { DidChangeConfiguration(params); });
  server_.OnRequest("textDocument/definition",
                    [this](const json& params, const TCancelToken& cancel) {
                      return Definition(params, cancel);
                    });
  server_.OnRequest("textDocument/references",
                    [this](const json& params, const TCancelToken& cancel) {
                      return References(params, cancel);
                    });
  server_.OnRequest("textDocument/prepareRename",
                    [this](const json& params, const TCancelToken& cancel) {
                      return PrepareRename(params, cancel);
                    });
  server_.OnRequest("textDocument/rename",
                    [this](const json& params, const TCancelToken& cancel) {
                      return Rename(params, cancel);
                    });
  server_.OnRequest("textDocument/codeAction",
                    [this](const json& params, const TCancelToken& cancel) {
                      return CodeActions(params, cancel);
                    });
  server_.OnRequest("textDocument/hover",
                    [this](const json& params, const TCancelToken& cancel) {
                      return Hover(params, cancel);
                    });
  server_.OnRequest("textDocument/documentSymbol",
                    [this](const json& params, const TCancelToken& cancel) {
                      return DocumentSymbols(params, cancel);
                    });
  server_.OnRequest("workspace/symbol",
                    [this](const json& params, const TCancelToken& cancel) {
                      return WorkspaceSymbols(params, cancel);
                    });
  server_.OnRequest("textDocument/documentLink",
                    [this](const json& params, const TCancelToken& cancel) {
                      return DocumentLinks(params, cancel);
                    });
  server_.OnRequest("workspace/executeCommand",
                    [this](const json& params, const TCancelToken& cancel) {
                      return ExecuteCommand(params, cancel);
                    });
}

bool TSession::Capable(std::initializer_list<const char*> path) const {
  const json* at = &client_capabilities_;
  for (const char* name : path) {
    if (!at->is_object()) return false;
    auto it = at->find(name);
    if (it == at->end()) return false;
    at = &*it;
  }
  return at->is_boolean() && at->get<bool>();
}

json TSession::Initialize(const json& params) {
  if (!params.is_object()) {
    throw TRpcFailure(kInvalidParams, "params must be an object");
  }
  client_capabilities_ = params.value("capabilities", json::object());
  encoding_ = TPositionEncoding::kUtf16;
  const json* general = nullptr;
  if (client_capabilities_.is_object() &&
      client_capabilities_.contains("general"))
    general = &client_capabilities_["general"];
  if (general != nullptr && general->is_object() &&
      general->contains("positionEncodings") &&
      (*general)["positionEncodings"].is_array()) {
    for (const json& name : (*general)["positionEncodings"]) {
      if (name == "utf-8") encoding_ = TPositionEncoding::kUtf8;
    }
  }

  const json folders = params.value("workspaceFolders", json());
  if (folders.is_array() && !folders.empty() && folders[0].is_object()) {
    workspace_folder_ = FolderOfUri(folders[0].value("uri", json()));
  }
  if (workspace_folder_.empty()) {
    workspace_folder_ = FolderOfUri(params.value("rootUri", json()));
  }
  if (workspace_folder_.empty()) {
    const json root = params.value("rootPath", json());
    if (root.is_string()) workspace_folder_ = root.get<std::string>();
  }

  const json options = params.value("initializationOptions", json());
  if (options.is_object()) {
    const json project = options.value("project", json());
    if (project.is_string()) {
      project_option_ = project.get<std::string>();
    } else if (!project.is_null()) {
      setting_problems_.push_back("\"project\" must be a string");
    }
    client_settings_ = ParseClientSettings(options, &setting_problems_);
  }

  json commands = json::array();
  for (const char* command : kCommands) commands.push_back(command);
  json capabilities = {
      {"positionEncoding", EncodingName(encoding_)},
      {"textDocumentSync",
       {{"openClose", true}, {"change", 2 /* incremental */}, {"save", true}}},
      {"definitionProvider", true},
      {"referencesProvider", true},
      // Rename options only for a client that says it prepares renames.
      {"renameProvider", Capable({"textDocument", "rename", "prepareSupport"})
                             ? json{{"prepareProvider", true}}
                             : json(true)},
      {"hoverProvider", true},
      {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
      {"documentSymbolProvider", true},
      {"workspaceSymbolProvider", true},
      {"documentLinkProvider", {{"resolveProvider", false}}},
      {"executeCommandProvider", {{"commands", std::move(commands)}}},
      // clangd's extension: textDocument/inactiveRegions notifications.
      {"inactiveRegionsProvider", true},
  };
  return {
      {"capabilities", std::move(capabilities)},
      {"serverInfo", {{"name", "tarnwick"}, {"version", TARNWICK_VERSION}}}};
}

void TSession::Initialized() {
  for (const std::string& problem : setting_problems_)
    server_.Log(2, "initializationOptions: " + problem);
  setting_problems_.clear();
  if (!project_option_.empty()) {
    const std::string host =
        ProjectFromOption(project_option_, workspace_folder_);
    looked_for_project_ = true;
    if (host.empty()) {
      server_.Log(1, "the project option names no file: " + project_option_);
      return;
    }
    UseProject(host);
    return;
  }
  if (!workspace_folder_.empty()) LookForProject(workspace_folder_);
}

void TSession::DidOpen(const json& params) {
  const json& item = ObjectField(params, "textDocument");
  const std::string& uri = StringField(item, "uri");
  std::string error;
  if (!documents_.Open(uri, IntegerField(item, "version"),
                       StringField(item, "text"), &error)) {
    server_.Log(2, error);
    return;
  }
  if (!project_) {
    const std::string& host = documents_.Find(uri)->host_path;
    LookForProject(host.substr(0, host.rfind('/') + 1));
  }
  ScheduleWalk();
  PublishInactiveRegions(uri);
}

void TSession::DidChange(const json& params) {
  const json& item = ObjectField(params, "textDocument");
  const json& list = params.at("contentChanges");
  std::vector<TTextChange> changes;
  for (const json& change : list) {
    TTextChange c;
    if (change.contains("range"))
      c.range = tarnwick::RangeOf(change.at("range"));
    c.text = StringField(change, "text");
    changes.push_back(std::move(c));
  }
  std::string error;
  if (!documents_.Change(StringField(item, "uri"),
                         IntegerField(item, "version"), changes, encoding_,
                         &error)) {
    server_.Log(1, error);
    return;
  }
  ScheduleWalk();
}

void TSession::DidClose(const json& params) {
  const std::string& uri = DocumentUri(params);
  documents_.Close(uri);
  inactive_sent_.erase(uri);
  ScheduleWalk();
}

void TSession::DidChangeConfiguration(const json& params) {
  if (!params.is_object() || !params.contains("settings")) return;
  const json settings = OwnSettings(params["settings"]);
  // Clients that only pull their settings send null here.
  if (!settings.is_object()) return;
  std::vector<std::string> problems;
  client_settings_ = ParseClientSettings(settings, &problems);
  for (const std::string& problem : problems)
    server_.Log(2, "configuration: " + problem);
  std::string host;
  const json project = settings.value("project", json());
  if (project.is_string() && project.get<std::string>() != project_option_) {
    project_option_ = project.get<std::string>();
    host = ProjectFromOption(project_option_, workspace_folder_);
  } else if (project_) {
    host = project_->host_path();
  }
  if (!host.empty()) UseProject(host);
}

}  // namespace tarnwick
