#include "lsp/session.h"

#include "lsp/protocol.h"

namespace tarnwick {

namespace {

// The client's capability at `path` ("textDocument.definition.linkSupport"
// as {"textDocument", "definition", "linkSupport"}), or null.
json Capability(const json& capabilities,
                std::initializer_list<const char*> path) {
  const json* at = &capabilities;
  for (const char* name : path) {
    if (!at->is_object()) return nullptr;
    auto it = at->find(name);
    if (it == at->end()) return nullptr;
    at = &*it;
  }
  return *at;
}

}  // namespace

TSession::TSession(TLanguageServer& server, TFileSystem& disk,
                   TFolderLister lister)
    : server_(server),
      fs_(disk),
      documents_(fs_),
      list_folder_(std::move(lister)) {}

TSession::~TSession() = default;

void TSession::Register() {
  server_.OnRequest("initialize",
                    [this](const json& params, const TCancelToken&) {
                      return Initialize(params);
                    });
  server_.OnNotification("initialized", [](const json&) {});
  server_.OnNotification("textDocument/didOpen",
                         [this](const json& params) { DidOpen(params); });
  server_.OnNotification("textDocument/didChange",
                         [this](const json& params) { DidChange(params); });
  server_.OnNotification("textDocument/didClose",
                         [this](const json& params) { DidClose(params); });
}

json TSession::Initialize(const json& params) {
  if (!params.is_object()) {
    throw TRpcFailure(kInvalidParams, "params must be an object");
  }
  client_capabilities_ = params.value("capabilities", json::object());
  const json encodings =
      Capability(client_capabilities_, {"general", "positionEncodings"});
  encoding_ = TPositionEncoding::kUtf16;
  if (encodings.is_array()) {
    for (const json& name : encodings) {
      if (name == "utf-8") encoding_ = TPositionEncoding::kUtf8;
    }
  }
  json capabilities = {
      {"positionEncoding", EncodingName(encoding_)},
      {"textDocumentSync",
       {{"openClose", true}, {"change", 2 /* incremental */}}},
  };
  return {
      {"capabilities", std::move(capabilities)},
      {"serverInfo", {{"name", "tarnwick"}, {"version", TARNWICK_VERSION}}}};
}

void TSession::DidOpen(const json& params) {
  const json& item = ObjectField(params, "textDocument");
  std::string error;
  if (!documents_.Open(StringField(item, "uri"), IntegerField(item, "version"),
                       StringField(item, "text"), &error)) {
    server_.Log(2, error);
  }
}

void TSession::DidChange(const json& params) {
  const json& item = ObjectField(params, "textDocument");
  const json& list = params.at("contentChanges");
  std::vector<TTextChange> changes;
  for (const json& change : list) {
    TTextChange c;
    if (change.contains("range")) c.range = RangeOf(change.at("range"));
    c.text = StringField(change, "text");
    changes.push_back(std::move(c));
  }
  std::string error;
  if (!documents_.Change(StringField(item, "uri"),
                         IntegerField(item, "version"), changes, encoding_,
                         &error)) {
    server_.Log(1, error);
  }
}

void TSession::DidClose(const json& params) {
  documents_.Close(DocumentUri(params));
}

}  // namespace tarnwick
