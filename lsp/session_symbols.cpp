// The session's answers from the symbol layer: go-to-definition of any
// name, references, and rename; and the upkeep of the project's index.
#include <algorithm>

#include "lsp/protocol.h"
#include "lsp/rename_edits.h"
#include "lsp/session.h"
#include "lsp/uri.h"
#include "lsp/uses_entry_removal.h"
#include "symbols/names.h"
#include "symbols/project_unused.h"
#include "symbols/queries.h"

namespace tarnwick {

namespace {

// Background indexing gives way to requests this often.
constexpr auto kSymbolSlice = std::chrono::milliseconds(50);

// The 1-based line and byte column of `offset`, as the symbol layer counts
// them: lines end at LF.
void LineColumn(const std::string& text, size_t offset, uint32_t* line,
                uint32_t* col) {
  offset = std::min(offset, text.size());
  *line = 1 + static_cast<uint32_t>(
                  std::count(text.begin(), text.begin() + offset, '\n'));
  const size_t nl =
      offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
  const size_t start = nl == std::string::npos ? 0 : nl + 1;
  *col = static_cast<uint32_t>(offset - start + 1);
}

// The byte offset of the 1-based `line` and byte column `col`, lines
// ending at LF as the symbol layer counts them; the text's end when past
// it.
size_t OffsetOf(const std::string& text, uint32_t line, uint32_t col) {
  size_t at = 0;
  for (uint32_t l = 1; l < line; ++l) {
    const size_t nl = text.find('\n', at);
    if (nl == std::string::npos) return text.size();
    at = nl + 1;
  }
  return std::min(text.size(), at + (col > 0 ? col - 1 : 0));
}

// The identifier around `offset`, or an empty range: [begin, end).
std::pair<size_t, size_t> NameAround(const std::string& text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t begin = offset, end = offset;
  auto name_byte = [&](size_t i) {
    return IsNameByte(static_cast<unsigned char>(text[i]));
  };
  while (begin > 0 && name_byte(begin - 1)) --begin;
  while (end < text.size() && name_byte(end)) ++end;
  // Digits first make a number, not a name.
  if (begin < end && text[begin] >= '0' && text[begin] <= '9') return {0, 0};
  return {begin, end};
}

// Whether two spellings name the same Pascal identifier.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

void TSession::TakeWalk() {
  if (!project_ || !project_->walked() ||
      symbols_generation_ == project_->generation())
    return;
  // The last index's hints stay, where their places still hold their
  // names, until the new walk's are worked out.
  unused_version_ = 0;
  // The symbol layer's own warnings would repeat those of the walk.
  if (!symbols_) symbols_ = std::make_unique<TLiveSymbols>(fs_, TWarningSink());
  symbols_->Take(project_->project());
  symbols_generation_ = project_->generation();
}

void TSession::ScheduleSymbolWork() {
  server_.Post([this](const TCancelToken& cancel) {
    if (!symbols_ || !project_ || symbols_generation_ != project_->generation())
      return;
    TSymbolsInUse in_use(symbols_.get());
    if (!symbols_->Work([&] { cancel.Check(); }, kSymbolSlice)) {
      ScheduleSymbolWork();
      return;
    }
    UpdateUnusedHints(*symbols_);
  });
}

void TSession::UpdateUnusedHints(TLiveSymbols& symbols) {
  if (!project_ || !symbols.done() || unused_version_ == symbols.version())
    return;
  std::map<std::string, std::vector<TProblem>> hints;
  std::map<std::string, std::string> texts;  // by Windows path
  for (const TUnusedUnit& hint :
       ProjectUnusedUnits(symbols.index(), project_->project())) {
    auto [at, fresh] = texts.try_emplace(hint.path);
    if (fresh) symbols.sources().ReadText(hint.path, &at->second);
    const std::string& text = at->second;
    TProblem problem;
    problem.place.line = static_cast<int>(hint.line);
    // The entry's dotted name, from its first byte.
    const size_t begin = OffsetOf(text, hint.line, hint.col);
    size_t end = begin;
    while (
        end < text.size() &&
        (IsNameByte(static_cast<unsigned char>(text[end])) || text[end] == '.'))
      ++end;
    if (end > begin) {
      problem.place.has_offsets = true;
      problem.place.begin = begin;
      problem.place.end = end;
      problem.held = text.substr(begin, end - begin);
    }
    problem.severity = TSeverity::kHint;
    problem.message = UnusedUnitText(hint.name, hint.user);
    problem.unnecessary = true;
    hints[symbols.sources().HostPath(hint.path)].push_back(std::move(problem));
  }
  // Working them out may have read units.
  symbols.Settle();
  unused_version_ = symbols.version();
  if (hints == unused_) return;
  unused_ = std::move(hints);
  Publish();
}

TLiveSymbols* TSession::Symbols(const TCancelToken& cancel, bool whole) {
  if (!EnsureWalked(cancel, false)) return nullptr;
  TakeWalk();
  if (!symbols_ || symbols_generation_ != project_->generation())
    return nullptr;
  if (whole) symbols_->Work([&] { cancel.Check(); });
  return symbols_.get();
}

TSession::TRequestPlace TSession::PlaceOfRequest(const json& params) {
  TRequestPlace place;
  const std::string& uri = DocumentUri(params);
  const TLspPosition position = PositionOf(ObjectField(params, "position"));
  place.host = HostOf(uri);
  if (place.host.empty())
    throw TRpcFailure(kInvalidParams, "not a file URI: " + uri);
  const TDocument* document = documents_.Find(uri);
  place.windows = document != nullptr ? document->windows_path
                                      : fs_.FromHostPath(place.host);
  place.text = document != nullptr ? document->text : TextOf(place.host);
  place.offset = TLineIndex(place.text).Offset(position, encoding_);
  return place;
}

TDeclRef TSession::DeclarationAtPlace(TLiveSymbols& symbols,
                                      const TRequestPlace& place) {
  const auto [begin, end] = NameAround(place.text, place.offset);
  if (begin == end) return {};
  // The name's first byte: also when the cursor stands just past it.
  uint32_t line, col;
  LineColumn(place.text, begin, &line, &col);
  return DeclarationAt(symbols.index(), place.windows, line, col);
}

TPlaceMapper TSession::Mapper(TLiveSymbols& symbols) {
  return TPlaceMapper(
      encoding_,
      [&symbols](const std::string& path) {
        return symbols.sources().HostPath(path);
      },
      [this](const std::string& host) { return UriOf(host); },
      [this](const std::string& host) { return TextOf(host); });
}

json TSession::SymbolDefinition(const json& params,
                                const TCancelToken& cancel) {
  TSymbolsInUse symbols(Symbols(cancel, false));
  if (!symbols) return nullptr;
  const TRequestPlace place = PlaceOfRequest(params);
  const TDeclRef d = DeclarationAtPlace(*symbols, place);
  if (!d.valid()) return nullptr;
  const TSymbolPlace p = PlaceOf(symbols->index(), d);
  TPlaceMapper mapper = Mapper(*symbols);
  return mapper.Location(p.path, p.offset, p.offset + p.length);
}

json TSession::References(const json& params, const TCancelToken& cancel) {
  TSymbolsInUse symbols(Symbols(cancel, true));
  if (!symbols) return nullptr;
  const TRequestPlace place = PlaceOfRequest(params);
  const TDeclRef d = DeclarationAtPlace(*symbols, place);
  if (!d.valid()) return nullptr;
  TSymbolIndex& index = symbols->index();
  std::vector<TSymbolPlace> places = ReferencesOf(index, d, symbols->units());
  const json context = params.value("context", json::object());
  if (context.is_object() && !context.value("includeDeclaration", true)) {
    const std::vector<TSymbolPlace> own =
        DeclarationPlacesOf(index, d, symbols->units());
    std::erase_if(places, [&](const TSymbolPlace& p) {
      return std::find(own.begin(), own.end(), p) != own.end();
    });
  }
  TPlaceMapper mapper = Mapper(*symbols);
  json locations = json::array();
  for (const TSymbolPlace& p : places) {
    cancel.Check();
    locations.push_back(mapper.Location(p.path, p.offset, p.offset + p.length));
  }
  return locations;
}

json TSession::PrepareRename(const json& params, const TCancelToken& cancel) {
  TSymbolsInUse symbols(Symbols(cancel, true));
  if (!symbols) throw TRpcFailure(kRequestFailed, "the project is not indexed");
  const TRequestPlace place = PlaceOfRequest(params);
  const auto [begin, end] = NameAround(place.text, place.offset);
  if (begin == end)
    throw TRpcFailure(kRequestFailed, "there is no name here to rename");
  const TDeclRef d = DeclarationAtPlace(*symbols, place);
  if (!d.valid()) {
    throw TRpcFailure(kRequestFailed,
                      "\"" + place.text.substr(begin, end - begin) +
                          "\" is not known: it cannot be renamed");
  }
  const std::string why = WhyNotRenamable(*symbols, d);
  if (!why.empty()) throw TRpcFailure(kRequestFailed, why);
  const TLineIndex lines(place.text);
  return {{"range", ToJson(TLspRange{lines.Position(begin, encoding_),
                                     lines.Position(end, encoding_)})},
          {"placeholder", place.text.substr(begin, end - begin)}};
}

json TSession::Rename(const json& params, const TCancelToken& cancel) {
  const std::string& new_name = StringField(params, "newName");
  // Edits at places of an older text would write over something else:
  // files saved meanwhile are read again first, however fresh the walk.
  if (project_) project_->MarkStale();
  TSymbolsInUse symbols(Symbols(cancel, true));
  if (!symbols) throw TRpcFailure(kRequestFailed, "the project is not indexed");
  const TRequestPlace place = PlaceOfRequest(params);
  const TDeclRef d = DeclarationAtPlace(*symbols, place);
  if (!d.valid()) {
    throw TRpcFailure(kRequestFailed, "there is no declaration here to rename");
  }
  const TRenameEdits plan =
      RenameEdits(*symbols, project_->project(), d, new_name);
  // The check forgot the index's answers: resolve them again later.
  ScheduleSymbolWork();
  if (!plan.failure.empty()) throw TRpcFailure(kRequestFailed, plan.failure);

  TPlaceMapper mapper = Mapper(*symbols);
  // By URI, in the order of the plan.
  std::vector<std::pair<std::string, json>> files;
  const auto [name_begin, name_end] = NameAround(place.text, place.offset);
  const std::string old_name =
      place.text.substr(name_begin, name_end - name_begin);
  for (const TRenameEdit& edit : plan.edits) {
    // Each place must still hold the old name, or the file changed after
    // it was read.
    const std::string& text = mapper.Text(edit.path);
    if (edit.end > text.size() ||
        !SameName(
            std::string_view(text).substr(edit.begin, edit.end - edit.begin),
            old_name)) {
      throw TRpcFailure(kRequestFailed,
                        mapper.Uri(edit.path) +
                            " changed while the rename was worked out; "
                            "try again");
    }
    const std::string uri = mapper.Uri(edit.path);
    if (files.empty() || files.back().first != uri)
      files.emplace_back(uri, json::array());
    files.back().second.push_back(
        {{"range", ToJson(mapper.Range(edit.path, edit.begin, edit.end))},
         {"newText", edit.text}});
  }
  if (!Capable({"workspace", "workspaceEdit", "documentChanges"})) {
    json changes = json::object();
    for (auto& [uri, edits] : files) changes[uri] = std::move(edits);
    return {{"changes", std::move(changes)}};
  }
  // Versions pin the edits to the texts they were made for; a file the
  // editor does not hold has none.
  json document_changes = json::array();
  for (auto& [uri, edits] : files) {
    const TDocument* document = documents_.Find(uri);
    document_changes.push_back(
        {{"textDocument",
          {{"uri", uri},
           {"version",
            document != nullptr ? json(document->version) : json(nullptr)}}},
         {"edits", std::move(edits)}});
  }
  return {{"documentChanges", std::move(document_changes)}};
}

json TSession::CodeActions(const json& params, const TCancelToken& /*cancel*/) {
  json actions = json::array();
  const std::string& uri = DocumentUri(params);
  const json& context = ObjectField(params, "context");
  if (context.contains("only")) {
    bool quick_fixes = false;
    for (const json& kind : context["only"]) {
      quick_fixes =
          quick_fixes || (kind.is_string() &&
                          kind.get<std::string>().rfind("quickfix", 0) == 0);
    }
    if (!quick_fixes) return actions;
  }
  const std::string host = HostOf(uri);
  auto hints = unused_.find(host);
  if (host.empty() || hints == unused_.end()) return actions;
  const json& range = ObjectField(params, "range");
  const std::string text = TextOf(host);
  const TLineIndex lines(text);
  const size_t from =
      lines.Offset(PositionOf(ObjectField(range, "start")), encoding_);
  const size_t to =
      lines.Offset(PositionOf(ObjectField(range, "end")), encoding_);
  for (const TProblem& problem : hints->second) {
    if (!problem.place.has_offsets || !StillHeld(text, problem) ||
        problem.place.end < from || problem.place.begin > to)
      continue;
    TTextCut cut;
    if (!UsesEntryCut(text, problem.place.begin, problem.place.end, &cut))
      continue;
    TFactPlace cut_place;
    cut_place.has_offsets = true;
    cut_place.begin = cut.begin;
    cut_place.end = cut.end;
    json edits = json::array();
    edits.push_back({{"range", RangeOf(lines, cut_place)}, {"newText", ""}});
    actions.push_back(
        {{"title", "Remove unused unit"},
         {"kind", "quickfix"},
         {"isPreferred", true},
         {"diagnostics", json::array({DiagnosticOf(lines, problem)})},
         {"edit", {{"changes", {{uri, std::move(edits)}}}}}});
  }
  return actions;
}

}  // namespace tarnwick
