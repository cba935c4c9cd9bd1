// The session's answers about declarations as a whole: hovers, the
// outline of a document, and symbols by name across the project.
#include "lsp/protocol.h"
#include "lsp/session.h"
#include "symbols/outline.h"
#include "symbols/queries.h"
#include "symbols/symbol_search.h"

namespace tarnwick {

namespace {

// workspace/symbol gives the best this many; a client narrows down by
// typing more.
constexpr size_t kMaxWorkspaceSymbols = 500;

// The protocol's SymbolKind.
int SymbolKind(TOutlineKind kind) {
  switch (kind) {
    case TOutlineKind::kUnit:
      return 2;  // Module
    case TOutlineKind::kClass:
    case TOutlineKind::kType:
      return 5;  // Class
    case TOutlineKind::kRecord:
      return 23;  // Struct
    case TOutlineKind::kInterface:
      return 11;
    case TOutlineKind::kEnum:
      return 10;
    case TOutlineKind::kEnumMember:
      return 22;
    case TOutlineKind::kConst:
      return 14;
    case TOutlineKind::kVariable:
      return 13;
    case TOutlineKind::kField:
      return 8;
    case TOutlineKind::kProperty:
      return 7;
    case TOutlineKind::kMethod:
      return 6;
    case TOutlineKind::kConstructor:
      return 9;
    case TOutlineKind::kRoutine:
      return 12;  // Function
  }
  return 5;
}

// The line `line` (1-based, lines ending at LF) of `text`, without its
// end and the blanks around it.
std::string LineOf(const std::string& text, uint32_t line) {
  size_t start = 0;
  for (uint32_t l = 1; l < line; ++l) {
    const size_t nl = text.find('\n', start);
    if (nl == std::string::npos) return "";
    start = nl + 1;
  }
  size_t end = text.find('\n', start);
  if (end == std::string::npos) end = text.size();
  while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
  while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' ||
                         text[end - 1] == '\r'))
    --end;
  return text.substr(start, end - start);
}

// The index of `path` among the unit's files, ignoring letter case, or
// kNone.
uint32_t FileIndex(const TUnitIndex& unit, const std::string& path) {
  auto upper = [](std::string s) {
    for (char& c : s) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return s;
  };
  const std::string key = upper(path);
  for (uint32_t f = 0; f < unit.files.size(); ++f) {
    if (upper(unit.files[f]) == key) return f;
  }
  return kNone;
}

json DocumentSymbolOf(const TOutlineItem& item, TPlaceMapper& mapper,
                      const std::string& path) {
  json children = json::array();
  for (const TOutlineItem& child : item.children)
    children.push_back(DocumentSymbolOf(child, mapper, path));
  const uint32_t begin = item.place.offset;
  return {{"name", item.name},
          {"kind", SymbolKind(item.kind)},
          {"range", ToJson(mapper.Range(path, begin, item.end))},
          {"selectionRange",
           ToJson(mapper.Range(path, begin, begin + item.length))},
          {"children", std::move(children)}};
}

void FlatSymbols(const TOutlineItem& item, const std::string& container,
                 TPlaceMapper& mapper, const std::string& path, json* out) {
  json symbol = {
      {"name", item.name},
      {"kind", SymbolKind(item.kind)},
      {"location", mapper.Location(path, item.place.offset,
                                   item.place.offset + item.length)}};
  if (!container.empty()) symbol["containerName"] = container;
  out->push_back(std::move(symbol));
  for (const TOutlineItem& child : item.children)
    FlatSymbols(child, item.name, mapper, path, out);
}

}  // namespace

json TSession::Hover(const json& params, const TCancelToken& cancel) {
  TSymbolsInUse symbols(Symbols(cancel, false));
  if (!symbols) return nullptr;
  const TRequestPlace place = PlaceOfRequest(params);
  const TDeclRef d = DeclarationAtPlace(*symbols, place);
  if (!d.valid()) return nullptr;
  TSymbolIndex& index = symbols->index();
  const TSymbolPlace p = PlaceOf(index, d);
  TPlaceMapper mapper = Mapper(*symbols);
  const std::string host = symbols->sources().HostPath(p.path);
  const TUnitIndex& unit = index.unit(d.unit);
  // The unit's name as its file spells it.
  std::string unit_name(index.names().Text(unit.name));
  if (unit.unit_decl < unit.decls.size()) {
    const TDecl& own = unit.decls[unit.unit_decl];
    const std::string& text = mapper.Text(unit.files[own.place.file]);
    if (own.place.offset + unit_name.size() <= text.size())
      unit_name = text.substr(own.place.offset, unit_name.size());
  }
  const std::string file = host.substr(host.rfind('/') + 1);
  std::string value = "```pascal\n" + LineOf(mapper.Text(p.path), p.line) +
                      "\n```\n" + (unit.is_program ? "program `" : "unit `") +
                      unit_name + "`, " + file + " line " +
                      std::to_string(p.line);
  return {{"contents", {{"kind", "markdown"}, {"value", std::move(value)}}}};
}

json TSession::DocumentSymbols(const json& params, const TCancelToken& cancel) {
  json symbols_json = json::array();
  TSymbolsInUse symbols(Symbols(cancel, false));
  if (!symbols) return symbols_json;
  const std::string& uri = DocumentUri(params);
  const std::string host = HostOf(uri);
  if (host.empty()) throw TRpcFailure(kInvalidParams, "not a file URI: " + uri);
  const TDocument* document = documents_.Find(uri);
  const std::string path =
      document != nullptr ? document->windows_path : fs_.FromHostPath(host);
  TSymbolIndex& index = symbols->index();
  std::vector<uint32_t> units = index.UnitsOfFile(path);
  if (units.empty()) {
    const uint32_t u = index.LoadFile(path);
    if (u == kNone) return symbols_json;
    units.push_back(u);
  }
  const TUnitIndex& unit = index.unit(units[0]);
  const uint32_t file = FileIndex(unit, path);
  if (file == kNone) return symbols_json;
  TPlaceMapper mapper = Mapper(*symbols);
  const std::string& own_path = unit.files[file];
  const std::string& text = mapper.Text(own_path);
  const std::vector<TOutlineItem> outline =
      Outline(unit, index.names(), file, [&](uint32_t f) {
        return f == file ? std::string_view(text) : std::string_view();
      });
  const bool nested = Capable(
      {"textDocument", "documentSymbol", "hierarchicalDocumentSymbolSupport"});
  for (const TOutlineItem& item : outline) {
    if (nested) {
      symbols_json.push_back(DocumentSymbolOf(item, mapper, own_path));
    } else {
      FlatSymbols(item, "", mapper, own_path, &symbols_json);
    }
  }
  return symbols_json;
}

json TSession::WorkspaceSymbols(const json& params,
                                const TCancelToken& cancel) {
  const std::string& query = StringField(params, "query");
  json found = json::array();
  TSymbolsInUse symbols(Symbols(cancel, true));
  if (!symbols) return found;
  // Listed once while the index stays the same: typing a query asks
  // again at every key.
  if (!catalog_ || catalog_version_ != symbols->version()) {
    catalog_.reset();
    catalog_ =
        std::make_unique<TSymbolCatalog>(symbols->index(), symbols->units());
    catalog_version_ = symbols->version();
  }
  TPlaceMapper mapper = Mapper(*symbols);
  for (const TSymbolHit& hit : catalog_->Search(query, kMaxWorkspaceSymbols)) {
    cancel.Check();
    json symbol = {
        {"name", hit.name},
        {"kind", SymbolKind(hit.kind)},
        {"location", mapper.Location(hit.path, hit.place.offset,
                                     hit.place.offset + hit.length)}};
    if (!hit.container.empty()) symbol["containerName"] = hit.container;
    found.push_back(std::move(symbol));
  }
  return found;
}

}  // namespace tarnwick
