// The real `tarnwick lsp`'s answers from the symbol layer, over pipes:
// definitions, references, renames, hovers, outlines and symbols by name,
// on a small project made in a temporary folder and on the demo project;
// edits seen by the next query, cancellation and shutdown.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/testing/lsp_tool_fixture.h"
#include "lsp/testing/lsp_client.h"
#include "lsp/uri.h"
#include "platform/testing/scoped_env.h"

namespace tarnwick {
namespace {

const char* const kApp =
    "program App;\n"
    "uses Shapes, Util;\n"
    "var S: TShape;\n"
    "begin\n"
    "  S := TShape.Create;\n"
    "  Total := S.Area + Twice(2);\n"
    "end.\n";
const char* const kShapes =
    "unit Shapes;\n"
    "interface\n"
    "type\n"
    "  TShape = class\n"
    "  private\n"
    "    FSize: Integer;\n"
    "  public\n"
    "    function Area: Integer;\n"
    "    property Size: Integer read FSize write FSize;\n"
    "  end;\n"
    "var Total: Integer;\n"
    "implementation\n"
    "function TShape.Area: Integer;\n"
    "  function Half(N: Integer): Integer; begin Result := N div 2; end;\n"
    "begin\n"
    "  Result := Half(FSize * FSize);\n"
    "end;\n"
    "end.\n";
const char* const kUtil =
    "unit Util;\n"
    "interface\n"
    "uses Shapes;\n"
    "function Twice(N: Integer): Integer;\n"
    "implementation\n"
    "function Twice(N: Integer): Integer;\n"
    "begin\n"
    "  Result := 2 * N + Total;\n"
    "end;\n"
    "end.\n";

class LspSymbolsToolTest : public TLspToolFixture {
 protected:
  void SetUp() override {
    TLspToolFixture::SetUp();
    if (HasFatalFailure()) return;
    Write("App.dpr", kApp);
    Write("Shapes.pas", kShapes);
    Write("Util.pas", kUtil);
  }
  void TearDown() override {
    client_.reset();
    TLspToolFixture::TearDown();
  }

  // The file name of a URI under the temporary folder.
  std::string NameOf(const std::string& uri) const {
    const std::string prefix = UriOfHostPath(root_.string()) + "/";
    return uri.rfind(prefix, 0) == 0 ? uri.substr(prefix.size()) : uri;
  }

  // Starts the server on `project` with `capabilities`.
  void Start(const std::string& project = "App.dpr",
             json capabilities = json::object()) {
    client_ = TLspClient::Start({TARNWICK_BINARY, "lsp"}, root_.string(),
                                (root_ / "stderr.txt").string());
    ASSERT_NE(client_, nullptr);
    const json response = client_->Call(
        "initialize", {{"processId", nullptr},
                       {"rootUri", UriOfHostPath(root_.string())},
                       {"capabilities", capabilities},
                       {"initializationOptions",
                        {{"project", project}, {"target", "delphi-win32"}}}});
    ASSERT_TRUE(response.contains("result")) << response.dump();
    capabilities_ = response["result"]["capabilities"];
    client_->Notify("initialized", json::object());
  }
  void Stop() {
    EXPECT_FALSE(client_->Call("shutdown", nullptr).contains("error"));
    client_->Notify("exit", nullptr);
    EXPECT_EQ(client_->WaitExit(), 0);
  }

  // The 0-based position of the `nth` (0-based) `needle` in `text`, plus
  // `into` bytes; ASCII texts.
  static json PositionIn(const std::string& text, const std::string& needle,
                         int nth = 0, int into = 0) {
    size_t at = text.find(needle);
    for (int i = 0; i < nth && at != std::string::npos; ++i)
      at = text.find(needle, at + 1);
    if (at == std::string::npos) {
      ADD_FAILURE() << "not in the text: " << needle;
      return {{"line", 0}, {"character", 0}};
    }
    const size_t offset = at + static_cast<size_t>(into);
    const size_t line_start = text.rfind('\n', offset == 0 ? 0 : offset - 1);
    const int line = static_cast<int>(std::count(
        text.begin(), text.begin() + static_cast<long>(offset), '\n'));
    const size_t column = line_start == std::string::npos || offset == 0
                              ? offset
                              : offset - line_start - 1;
    return {{"line", line}, {"character", column}};
  }
  json At(const std::string& file, const std::string& needle, int nth = 0,
          int into = 0) {
    return {{"textDocument", {{"uri", Uri(file)}}},
            {"position", PositionIn(Read(file), needle, nth, into)}};
  }
  // "FILE LINE:COL-LINE:COL" of a location.
  std::string Where(const json& location) const {
    auto at = [](const json& p) {
      return p["line"].dump() + ":" + p["character"].dump();
    };
    return NameOf(location["uri"]) + " " + at(location["range"]["start"]) +
           "-" + at(location["range"]["end"]);
  }
  std::vector<std::string> Wheres(const json& locations) const {
    std::vector<std::string> found;
    for (const json& l : locations) found.push_back(Where(l));
    return found;
  }
  void Open(const std::string& name, const std::string& text, int version = 1) {
    client_->Notify("textDocument/didOpen", {{"textDocument",
                                              {{"uri", Uri(name)},
                                               {"languageId", "pascal"},
                                               {"version", version},
                                               {"text", text}}}});
  }

  // `text` with the TextEdits applied (ASCII: characters are bytes).
  static std::string Apply(std::string text, json edits) {
    auto offset = [&](const json& p) {
      size_t at = 0;
      for (int line = 0; line < p["line"].get<int>(); ++line)
        at = text.find('\n', at) + 1;
      return at + p["character"].get<size_t>();
    };
    std::vector<json> sorted(edits.begin(), edits.end());
    std::sort(sorted.begin(), sorted.end(), [&](const json& a, const json& b) {
      return offset(a["range"]["start"]) > offset(b["range"]["start"]);
    });
    for (const json& e : sorted) {
      const size_t begin = offset(e["range"]["start"]);
      const size_t end = offset(e["range"]["end"]);
      text.replace(begin, end - begin, e["newText"].get<std::string>());
    }
    return text;
  }

  std::unique_ptr<TLspClient> client_;
  json capabilities_;
};

// "INDENT KIND NAME LINE:COL" lines of a documentSymbol answer.
void RenderSymbols(const json& symbols, int depth,
                   std::vector<std::string>* lines) {
  for (const json& s : symbols) {
    lines->push_back(std::string(2 * depth, ' ') + s["kind"].dump() + " " +
                     s["name"].get<std::string>() + " " +
                     s["selectionRange"]["start"]["line"].dump() + ":" +
                     s["selectionRange"]["start"]["character"].dump());
    RenderSymbols(s["children"], depth + 1, lines);
  }
}

TEST_F(LspSymbolsToolTest, AnswersEveryRequestOnASmallProject) {
  Start(
      "App.dpr",
      {{"textDocument",
        {{"rename", {{"prepareSupport", true}}},
         {"documentSymbol", {{"hierarchicalDocumentSymbolSupport", true}}}}}});
  for (const char* provider :
       {"definitionProvider", "referencesProvider", "hoverProvider",
        "documentSymbolProvider", "workspaceSymbolProvider"}) {
    EXPECT_EQ(capabilities_[provider], true) << provider;
  }
  EXPECT_EQ(capabilities_["renameProvider"], json({{"prepareProvider", true}}));

  struct Definition {
    const char* label;
    const char* file;
    const char* needle;
    int nth;
    int into;
    std::string want;  // "" for null
  };
  const Definition definitions[] = {
      {"a global of another unit", "App.dpr", "Total", 0, 2,
       "Shapes.pas 10:4-10:9"},
      {"the cursor just past the name", "App.dpr", "Total", 0, 5,
       "Shapes.pas 10:4-10:9"},
      {"a method through a variable", "App.dpr", "Area", 0, 0,
       "Shapes.pas 7:13-7:17"},
      {"a method's body goes to its declaration", "Shapes.pas", "Area", 1, 1,
       "Shapes.pas 7:13-7:17"},
      {"a nested routine", "Shapes.pas", "Half", 1, 0,
       "Shapes.pas 13:11-13:15"},
      {"a parameter in a body goes to the declaration's", "Util.pas", "N +", 0,
       0, "Util.pas 3:15-3:16"},
      {"a uses entry keeps its link", "App.dpr", "Util", 0, 1,
       "Util.pas 0:0-0:0"},
      {"a type the compiler knows", "Shapes.pas", "Integer", 0, 0, ""},
      {"not resolved: never a guess", "App.dpr", "Create", 0, 0, ""},
      {"no name", "App.dpr", ":=", 0, 0, ""},
  };
  for (const Definition& d : definitions) {
    const json response = client_->Call("textDocument/definition",
                                        At(d.file, d.needle, d.nth, d.into));
    ASSERT_TRUE(response.contains("result")) << d.label << response.dump();
    EXPECT_EQ(response["result"].is_null() ? "" : Where(response["result"]),
              d.want)
        << d.label;
  }

  struct References {
    const char* label;
    const char* file;
    const char* needle;
    bool declaration;
    std::vector<std::string> want;
  };
  const References references[] = {
      {"a global in three files",
       "Util.pas",
       "Total",
       true,
       {"App.dpr 5:2-5:7", "Shapes.pas 10:4-10:9", "Util.pas 7:20-7:25"}},
      {"without the declaration",
       "Util.pas",
       "Total",
       false,
       {"App.dpr 5:2-5:7", "Util.pas 7:20-7:25"}},
      {"without a routine's two places",
       "App.dpr",
       "Twice",
       false,
       {"App.dpr 5:20-5:25"}},
      {"a field in a property and an expression",
       "Shapes.pas",
       "FSize",
       true,
       {"Shapes.pas 5:4-5:9", "Shapes.pas 8:32-8:37", "Shapes.pas 8:44-8:49",
        "Shapes.pas 15:17-15:22", "Shapes.pas 15:25-15:30"}},
  };
  for (const References& r : references) {
    json params = At(r.file, r.needle);
    params["context"] = {{"includeDeclaration", r.declaration}};
    const json response = client_->Call("textDocument/references", params);
    EXPECT_EQ(Wheres(response["result"]), r.want) << r.label << response.dump();
  }

  const json hover =
      client_->Call("textDocument/hover", At("App.dpr", "Area"))["result"];
  EXPECT_EQ(hover["contents"]["kind"], "markdown");
  EXPECT_EQ(hover["contents"]["value"],
            "```pascal\nfunction Area: Integer;\n```\nunit `Shapes`, "
            "Shapes.pas line 8");
  EXPECT_TRUE(
      client_->Call("textDocument/hover", At("App.dpr", "begin"))["result"]
          .is_null());

  std::vector<std::string> outline;
  RenderSymbols(
      client_->Call("textDocument/documentSymbol",
                    {{"textDocument", {{"uri", Uri("Shapes.pas")}}}})["result"],
      0, &outline);
  EXPECT_EQ(outline,
            (std::vector<std::string>{
                "2 Shapes 0:5", "  5 TShape 3:2", "    8 FSize 5:4",
                "    6 Area 7:13", "    7 Size 8:13", "  13 Total 10:4",
                "  6 TShape.Area 12:16", "    12 Half 13:11"}));

  const json found =
      client_->Call("workspace/symbol", {{"query", "ar"}})["result"];
  std::vector<std::string> names;
  for (const json& s : found)
    names.push_back(s["name"].get<std::string>() + " in " +
                    s.value("containerName", "") + " at " +
                    Where(s["location"]));
  EXPECT_EQ(
      names,
      (std::vector<std::string>{"Area in TShape at Shapes.pas 7:13-7:17"}));

  struct Prepare {
    const char* label;
    const char* file;
    const char* needle;
    std::string want;  // the placeholder, or the error's message
  };
  const Prepare prepares[] = {
      {"a global", "App.dpr", "Total", "Total"},
      {"a unit", "App.dpr", "Shapes",
       "unit SHAPES cannot be renamed here: "
       "its file is named after it"},
      {"not resolved", "App.dpr", "Create",
       "\"Create\" is not known: it cannot be renamed"},
      {"no name", "App.dpr", ":=", "there is no name here to rename"},
  };
  for (const Prepare& p : prepares) {
    const json response =
        client_->Call("textDocument/prepareRename", At(p.file, p.needle));
    if (response.contains("error")) {
      EXPECT_EQ(response["error"]["message"], p.want) << p.label;
    } else {
      EXPECT_EQ(response["result"]["placeholder"], p.want) << p.label;
      EXPECT_EQ(
          Where({{"uri", Uri(p.file)}, {"range", response["result"]["range"]}}),
          "App.dpr 5:2-5:7")
          << p.label;
    }
  }

  // A rename the client applies as the plain changes it asked for.
  json params = At("Util.pas", "Total");
  params["newName"] = "GrandTotal";
  const json rename = client_->Call("textDocument/rename", params);
  ASSERT_TRUE(rename["result"].contains("changes")) << rename.dump();
  const json& changes = rename["result"]["changes"];
  EXPECT_EQ(changes.size(), 3u);
  EXPECT_EQ(Apply(kUtil, changes[Uri("Util.pas")]),
            std::string(kUtil).replace(std::string(kUtil).find("Total"), 5,
                                       "GrandTotal"));
  EXPECT_NE(Apply(kShapes, changes[Uri("Shapes.pas")]).find("var GrandTotal"),
            std::string::npos);

  struct Refused {
    const char* label;
    const char* needle;
    const char* new_name;
    std::string want;
  };
  const Refused refused[] = {
      {"the name of another member", "FSize", "Size",
       (root_ / "Shapes.pas").string() +
           ":9:14: \"Size\" is already declared here"},
      {"a reserved word", "FSize", "begin",
       (root_ / "Shapes.pas").string() + ":6:5: \"begin\" is a reserved word"},
      {"not an identifier", "FSize", "2x",
       (root_ / "Shapes.pas").string() +
           ":6:5: \"2x\" is not a valid identifier"},
  };
  for (const Refused& r : refused) {
    json p = At("Shapes.pas", r.needle);
    p["newName"] = r.new_name;
    const json response = client_->Call("textDocument/rename", p);
    EXPECT_EQ(response["error"]["message"], r.want) << r.label;
  }
  // The references after a refused rename are those of before.
  EXPECT_EQ(
      client_
          ->Call("textDocument/references", At("Shapes.pas", "FSize"))["result"]
          .size(),
      5u);
  Stop();
}

TEST_F(LspSymbolsToolTest, RenamesOpenDocumentsByTheirVersions) {
  Start("App.dpr",
        {{"workspace", {{"workspaceEdit", {{"documentChanges", true}}}}}});
  // Unsaved text counts: the open App.dpr calls Twice once more.
  const std::string app = std::string(kApp).replace(
      std::string(kApp).find("end."), 4, "Total := Twice(Total);\nend.");
  Open("App.dpr", app, 7);
  json params = At("Util.pas", "Twice");
  params["newName"] = "Double";
  const json edit = client_->Call("textDocument/rename", params)["result"];
  ASSERT_TRUE(edit.contains("documentChanges")) << edit.dump();
  std::vector<std::string> got;
  for (const json& change : edit["documentChanges"]) {
    got.push_back(NameOf(change["textDocument"]["uri"]) + " version " +
                  change["textDocument"]["version"].dump() + " edits " +
                  std::to_string(change["edits"].size()));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"App.dpr version 7 edits 2",
                                           "Util.pas version null edits 2"}));
  EXPECT_EQ(Apply(app, edit["documentChanges"][0]["edits"]),
            "program App;\nuses Shapes, Util;\nvar S: TShape;\nbegin\n"
            "  S := TShape.Create;\n  Total := S.Area + Double(2);\n"
            "Total := Double(Total);\nend.\n");
  // Nothing is written by the server: the client applies the edit.
  EXPECT_EQ(Read("Util.pas"), kUtil);
  Stop();
}

TEST_F(LspSymbolsToolTest, RenamesTheFilesAsTheyAreNow) {
  Start();
  ASSERT_EQ(
      client_
          ->Call("textDocument/references", At("Util.pas", "Total"))["result"]
          .size(),
      3u);
  // Saved by another program a moment after the last walk: the places
  // move down a line.
  const std::string util = std::string("{ moved }\n") + kUtil;
  Write("Util.pas", util);
  json params = At("App.dpr", "Total");
  params["newName"] = "Sum";
  const json edit = client_->Call("textDocument/rename", params)["result"];
  ASSERT_TRUE(edit.contains("changes")) << edit.dump();
  EXPECT_EQ(Apply(util, edit["changes"][Uri("Util.pas")]),
            std::string("{ moved }\n") +
                std::string(kUtil).replace(std::string(kUtil).find("Total"), 5,
                                           "Sum"));
  Stop();
}

// The server renames what `tarnwick rename` renames: a handler named in a
// form file is renamed there too, or the form would name a method that is
// gone.
TEST_F(LspSymbolsToolTest, RenamesInFormFilesToo) {
  Write("FormApp.dpr", "program FormApp;\nuses Unit1;\nbegin end.\n");
  const std::string unit1 =
      "unit Unit1;\ninterface\ntype\n"
      "  TButton = class(TObject) end;\n"
      "  TForm1 = class(TObject)\n"
      "    Button1: TButton;\n"
      "    procedure Button1Click(Sender: TObject);\n"
      "  end;\n"
      "implementation\n{$R *.lfm}\n"
      "procedure TForm1.Button1Click(Sender: TObject);\nbegin end;\nend.\n";
  const std::string form =
      "object Form1: TForm1\n  object Button1: TButton\n"
      "    OnClick = Button1Click\n  end\nend\n";
  Write("Unit1.pas", unit1);
  Write("Unit1.lfm", form);
  Start("FormApp.dpr");
  json params = At("Unit1.pas", "Button1Click");
  params["newName"] = "OkClick";
  const json edit = client_->Call("textDocument/rename", params);
  ASSERT_TRUE(edit.contains("result")) << edit.dump();
  const json& changes = edit["result"]["changes"];
  EXPECT_EQ(Apply(form, changes[Uri("Unit1.lfm")]),
            "object Form1: TForm1\n  object Button1: TButton\n"
            "    OnClick = OkClick\n  end\nend\n");
  EXPECT_EQ(changes[Uri("Unit1.pas")].size(), 2u) << edit.dump();
  Stop();
}

TEST_F(LspSymbolsToolTest, AnEditIsSeenByTheNextQuery) {
  Start();
  const std::string shapes_uri = Uri("Shapes.pas");
  Open("Shapes.pas", kShapes);
  EXPECT_EQ(Where(client_->Call("textDocument/definition",
                                At("App.dpr", "Total"))["result"]),
            "Shapes.pas 10:4-10:9");
  // A declaration put before Total, through an incremental change: the
  // places move, and the other units see it.
  client_->Notify("textDocument/didChange",
                  {{"textDocument", {{"uri", shapes_uri}, {"version", 2}}},
                   {"contentChanges",
                    {{{"range",
                       {{"start", {{"line", 10}, {"character", 4}}},
                        {"end", {{"line", 10}, {"character", 4}}}}},
                      {"text", "Count, "}}}}});
  EXPECT_EQ(Where(client_->Call("textDocument/definition",
                                At("App.dpr", "Total"))["result"]),
            "Shapes.pas 10:11-10:16");
  EXPECT_EQ(
      client_
          ->Call("textDocument/references", At("Util.pas", "Total"))["result"]
          .size(),
      3u);
  // Total renamed in the editor only: App's Total means nothing now, and
  // the new name is found where it is declared.
  std::string renamed = kShapes;
  renamed.replace(renamed.find("var Total"), 9, "var Count, Sum");
  client_->Notify("textDocument/didChange",
                  {{"textDocument", {{"uri", shapes_uri}, {"version", 3}}},
                   {"contentChanges", {{{"text", renamed}}}}});
  EXPECT_TRUE(
      client_->Call("textDocument/definition", At("App.dpr", "Total"))["result"]
          .is_null());
  const json found =
      client_->Call("workspace/symbol", {{"query", "sum"}})["result"];
  ASSERT_EQ(found.size(), 1u) << found.dump();
  EXPECT_EQ(Where(found[0]["location"]), "Shapes.pas 10:11-10:14");
  // Closed unsaved, the file on disk counts again.
  client_->Notify("textDocument/didClose",
                  {{"textDocument", {{"uri", shapes_uri}}}});
  EXPECT_EQ(Where(client_->Call("textDocument/definition",
                                At("App.dpr", "Total"))["result"]),
            "Shapes.pas 10:4-10:9");
  Stop();
}

TEST_F(LspSymbolsToolTest, CancelsAndShutsDownWhileIndexing) {
  // Many units, each using the first and the one before, so that reading
  // them all takes a while.
  constexpr int kUnits = 2000;
  std::string main = "program Big; uses ";
  for (int i = 1; i <= kUnits; ++i) {
    const std::string name = "U" + std::to_string(i);
    main += name + (i < kUnits ? ", " : ";\n");
    std::string text = "unit " + name + "; interface\n";
    if (i == 2) text += "uses U1;\n";
    if (i > 2) text += "uses U1, U" + std::to_string(i - 1) + ";\n";
    text += "var V" + name + ": Integer;\nfunction F" + name +
            "(N: Integer): Integer;\nimplementation\nfunction F" + name +
            "(N: Integer): Integer; begin Result := N";
    if (i > 1) text += " + FU" + std::to_string(i - 1) + "(N) + VU1";
    text += "; end;\nend.\n";
    Write("big/" + name + ".pas", text);
  }
  Write("big/Big.dpr", main + "begin VU1 := 1; end.\n");
  Start("big/Big.dpr");
  // New symbols start the index afresh; the references below need all of
  // it, and go before it is done.
  client_->Notify("workspace/didChangeConfiguration",
                  {{"settings", {{"tarnwick", {{"defines", {"X"}}}}}}});
  const int running =
      client_->Send("textDocument/references", At("big/Big.dpr", "VU1"));
  const int queued = client_->Send("workspace/symbol", {{"query", "FU1"}});
  client_->Notify("$/cancelRequest", {{"id", queued}});
  client_->Notify("$/cancelRequest", {{"id", running}});
  EXPECT_EQ(client_->Response(running)["error"]["code"], kRequestCancelled);
  EXPECT_EQ(client_->Response(queued)["error"]["code"], kRequestCancelled);
  // The server goes on and answers in full.
  const json references =
      client_->Call("textDocument/references", At("big/Big.dpr", "VU1"));
  EXPECT_EQ(references["result"].size(), static_cast<size_t>(kUnits + 1));
  // A shutdown while the background indexing runs is answered at once.
  client_->Notify("workspace/didChangeConfiguration",
                  {{"settings", {{"tarnwick", {{"defines", {"Y"}}}}}}});
  Stop();
}

TEST_F(LspSymbolsToolTest, ServesTheDemoProject) {
  const std::string demo = std::string(TARNWICK_SOURCE_DIR) + "/examples/demo";
  client_ = TLspClient::Start({TARNWICK_BINARY, "lsp"}, root_.string(),
                              (root_ / "stderr.txt").string());
  ASSERT_NE(client_, nullptr);
  client_->Call("initialize",
                {{"capabilities", json::object()},
                 {"rootUri", UriOfHostPath(demo)},
                 {"initializationOptions", {{"target", "delphi-win32"}}}});
  client_->Notify("initialized", json::object());
  auto at = [&](const std::string& file, int line, int character) {
    return json{{"textDocument", {{"uri", UriOfHostPath(demo + "/" + file)}}},
                {"position", {{"line", line}, {"character", character}}}};
  };
  const std::string contacts = UriOfHostPath(demo + "/Contacts.pas");
  // TContact in EditDlg's interface, line 33.
  const json definition =
      client_->Call("textDocument/definition", at("EditDlg.pas", 32, 32));
  EXPECT_EQ(definition["result"]["uri"], contacts) << definition.dump();
  EXPECT_EQ(definition["result"]["range"]["start"],
            json({{"line", 10}, {"character", 2}}));
  const json references =
      client_->Call("textDocument/references", at("Contacts.pas", 10, 2));
  EXPECT_EQ(references["result"].size(), 19u) << references.dump();
  const json hover =
      client_->Call("textDocument/hover", at("Contacts.pas", 10, 2));
  EXPECT_EQ(hover["result"]["contents"]["value"],
            "```pascal\nTContact = class\n```\nunit `Contacts`, Contacts.pas "
            "line 11");
  const json outline = client_->Call("textDocument/documentSymbol",
                                     {{"textDocument", {{"uri", contacts}}}});
  // Without hierarchical support: flat, each with its container.
  std::vector<std::string> top;
  for (const json& s : outline["result"]) {
    if (s.value("containerName", "") == "Contacts") top.push_back(s["name"]);
  }
  EXPECT_EQ(
      top,
      (std::vector<std::string>{
          "TContact", "TContactList", "CompareContacts", "TContact.Assign",
          "TContact.GetDisplayName", "TContact.Matches", "TContactList.Create",
          "TContactList.Destroy", "TContactList.GetCount",
          "TContactList.GetItem", "TContactList.Add", "TContactList.Clear",
          "TContactList.Remove", "TContactList.Sort",
          "TContactList.LoadFromFile", "TContactList.SaveToFile"}))
      << outline.dump();
  const json found =
      client_->Call("workspace/symbol", {{"query", "tcontact"}})["result"];
  ASSERT_GE(found.size(), 2u);
  EXPECT_EQ(found[0]["name"], "TContact");
  EXPECT_EQ(found[1]["name"], "TContactList");
  const json prepared =
      client_->Call("textDocument/prepareRename", at("EditDlg.pas", 32, 32));
  EXPECT_EQ(prepared["result"]["placeholder"], "TContact") << prepared.dump();
  // Main.pas names TContact too, but uses units this target cannot read:
  // what it means there cannot be told, and a rename is refused rather
  // than leave it behind.
  json rename = at("EditDlg.pas", 32, 32);
  rename["newName"] = "TPerson";
  const std::string refused =
      client_->Call("textDocument/rename", rename)["error"]["message"];
  EXPECT_EQ(refused.substr(0, refused.find('\n')),
            demo +
                "/Main.pas:45:31: this \"TContact\" cannot be resolved, and "
                "may name the declaration renamed");
  // A private field is told everywhere it is named.
  rename = at("Contacts.pas", 12, 6);
  rename["newName"] = "FGivenName";
  const json edit = client_->Call("textDocument/rename", rename)["result"];
  std::vector<std::string> counts;
  for (const auto& [uri, edits] : edit["changes"].items())
    counts.push_back(uri.substr(uri.rfind('/') + 1) + " " +
                     std::to_string(edits.size()));
  EXPECT_EQ(counts, (std::vector<std::string>{"Contacts.pas 7"}))
      << edit.dump();
  Stop();
}

}  // namespace
}  // namespace tarnwick
