// The session's answers to requests: go-to-definition and document links
// on uses entries and include names (other names: session_symbols.cpp),
// and the workspace commands.
#include <algorithm>
#include <set>

#include "engine/uses_graph.h"
#include "engine/why.h"
#include "lsp/project_find.h"
#include "lsp/project_paths.h"
#include "lsp/protocol.h"
#include "lsp/session.h"
#include "lsp/uri.h"
#include "pascal/lexer.h"

namespace tarnwick {

std::string TSession::HostOf(const std::string& uri) {
  if (const TDocument* document = documents_.Find(uri))
    return document->host_path;
  return HostPathOfUri(uri).value_or("");
}

std::string TSession::UriOf(const std::string& host_path) const {
  for (const auto& [uri, document] : documents_.all()) {
    if (document.host_path == host_path) return uri;
  }
  return UriOfHostPath(host_path);
}

const TLink* TSession::LinkAt(const json& params) {
  const std::string& uri = DocumentUri(params);
  const TLspPosition position = PositionOf(ObjectField(params, "position"));
  const std::string host = HostOf(uri);
  auto facts = facts_.find(host);
  if (facts == facts_.end()) return nullptr;
  const TDocument* document = documents_.Find(uri);
  const std::string text = document != nullptr ? document->text : TextOf(host);
  const size_t offset = TLineIndex(text).Offset(position, encoding_);
  for (const TLink& link : facts->second.links) {
    if (link.begin <= offset && offset <= link.end) return &link;
  }
  return nullptr;
}

json TSession::Definition(const json& params, const TCancelToken& cancel) {
  if (!EnsureWalked(cancel, false)) return nullptr;
  // A uses entry or an include name goes to the file it names.
  const TLink* link = LinkAt(params);
  if (link == nullptr) return SymbolDefinition(params, cancel);
  return {{"uri", UriOf(link->target)}, {"range", ToJson(TLspRange{})}};
}

json TSession::DocumentLinks(const json& params, const TCancelToken& cancel) {
  json links = json::array();
  if (!EnsureWalked(cancel, false)) return links;
  const std::string& uri = DocumentUri(params);
  const std::string host = HostOf(uri);
  auto facts = facts_.find(host);
  if (facts == facts_.end()) return links;
  const TDocument* document = documents_.Find(uri);
  const std::string text = document != nullptr ? document->text : TextOf(host);
  const TLineIndex lines(text);
  for (const TLink& link : facts->second.links) {
    links.push_back(
        {{"range", ToJson(TLspRange{lines.Position(link.begin, encoding_),
                                    lines.Position(link.end, encoding_)})},
         {"target", UriOf(link.target)}});
  }
  return links;
}

json TSession::ExecuteCommand(const json& params, const TCancelToken& cancel) {
  const std::string& command = StringField(params, "command");
  const json arguments = params.value("arguments", json::array());
  if (command != "tarnwick.units" && command != "tarnwick.why" &&
      command != "tarnwick.graph" && command != "tarnwick.find" &&
      command != "tarnwick.paths") {
    throw TRpcFailure(kInvalidParams, "unknown command: " + command);
  }
  // Bad arguments are said before any walk.
  TProjectFindRequest find;
  if (command == "tarnwick.find") find = ReadProjectFindArguments(arguments);
  if (!EnsureWalked(cancel, false)) {
    throw TRpcFailure(kRequestFailed, !project_ ? "no project is open"
                                      : last_failure_.empty()
                                          ? "the project cannot be read"
                                          : last_failure_);
  }
  const TExactProject& project = project_->project();
  const TWalkResult& walk = project.walk;

  if (command == "tarnwick.units") {
    json units = json::array();
    for (size_t index : project.sorted) {
      const std::string host = project.HostPath(walk.units[index].path);
      units.push_back({{"name", walk.units[index].name},
                       {"path", host},
                       {"uri", UriOf(host)}});
    }
    return {{"units", std::move(units)}, {"missing", walk.missing}};
  }
  if (command == "tarnwick.paths") {
    TProjectPaths paths;
    std::string failure;
    if (!ReadProjectPaths(fs_, project, project_->settings().build_mode, &paths,
                          &failure)) {
      throw TRpcFailure(kRequestFailed, failure);
    }
    return ToJson(paths);
  }
  if (command == "tarnwick.graph") {
    return {{"dot", UsesGraphDot(walk,
                                 [&](const std::string& path) {
                                   return project.HostPath(path);
                                 })},
            {"cycles", InterfaceCycles(walk)}};
  }
  if (command == "tarnwick.find") {
    json found = json::array();
    std::set<std::string> searched;  // a file reached by two names once
    for (size_t index : project.sorted) {
      cancel.Check();
      const std::string host = project.HostPath(walk.units[index].path);
      if (!searched.insert(host).second) continue;
      AppendOccurrences(find, UriOf(host), TextOf(host), encoding_, &found);
    }
    return found;
  }

  // tarnwick.why UNIT
  if (!arguments.is_array() || arguments.empty() || !arguments[0].is_string()) {
    throw TRpcFailure(kInvalidParams, "tarnwick.why needs a unit name");
  }
  const std::string name = UpperAscii(arguments[0].get<std::string>());
  const bool in_project =
      std::any_of(walk.units.begin(), walk.units.end(),
                  [&](const TWalkUnit& unit) { return unit.name == name; });
  if (!in_project) {
    throw TRpcFailure(kRequestFailed,
                      "unit " + name + " is not in the project");
  }
  json steps = json::array();
  for (const TWhyStep& step : ShortestUsesChain(walk, name)) {
    const TWalkUnit& unit = walk.units[step.from];
    const TUsesEntry& entry = step.Entry(walk);
    const std::string host = project.HostPath(unit.path);
    const std::string text = TextOf(host);
    const TLineIndex lines(text);
    // An entry that came from an include file has no place in the unit's.
    int line = 1, column = 1;
    TLspRange range;
    if (entry.in_unit_file) {
      line = entry.line;
      column = ColumnOf(text, entry.begin);
      range = {lines.Position(entry.begin, encoding_),
               lines.Position(entry.end, encoding_)};
    }
    steps.push_back({{"text", host + ":" + std::to_string(line) + ":" +
                                  std::to_string(column) + ": " + unit.name +
                                  " uses " + entry.name},
                     {"uri", UriOf(host)},
                     {"range", ToJson(range)}});
  }
  return {{"unit", name}, {"steps", std::move(steps)}};
}

}  // namespace tarnwick
