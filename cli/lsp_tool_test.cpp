// The real `tarnwick lsp` driven over pipes by a test client, on small
// projects made in a temporary folder and on the demo project.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstring>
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

// Test fixture whose helpers start `tarnwick lsp` as a child process, initialize it, and turn its
// notifications into plain strings that the tests compare. Files are made with the fixture's Write
// and Read under root_, and positions in them are found by searching their text.
class LspToolTest : public TLspToolFixture {
 protected:
  // Starts the server and initializes it with `options`; with `progress`,
  // waits for the first indexing to end.
  std::unique_ptr<TLspClient> Start(const json& options,
                                    const std::string& root_name = "app",
                                    json capabilities = nullptr) {
    // The server runs in root_, and its standard error goes to stderr.txt there; BadUsage reads
    // that file back to check the usage message.
    auto client = TLspClient::Start({TARNWICK_BINARY, "lsp"}, root_.string(),
                                    (root_ / "stderr.txt").string());
    EXPECT_NE(client, nullptr);
    // A null `capabilities` gets two defaults. Work-done progress is what IndexingEnded counts,
    // and the inactive-regions extension is what IndexesAndPublishesWhatItFound reads. A caller
    // passing its own object, as PositionsInTheAgreedEncoding does, gets neither unless it asks
    // for them.
    if (capabilities.is_null()) {
      capabilities = {
          {"window", {{"workDoneProgress", true}}},
          {"textDocument",
           {{"inactiveRegionsCapabilities", {{"inactiveRegions", true}}}}}};
    }
    // The root URI names a folder under the temp folder. A `root_name` of "." makes the root the
    // temp folder itself. Any `options` reach the server as initializationOptions.
    const json response =
        client->Call("initialize", {{"processId", nullptr},
                                    {"rootUri", Uri(root_name)},
                                    {"capabilities", capabilities},
                                    {"initializationOptions", options}});
    EXPECT_TRUE(response.contains("result")) << response.dump();
    // The protocol wants `initialized` after the initialize result and before other traffic. Every
    // test's requests therefore come after this returns.
    client->Notify("initialized", json::object());
    return client;
  }
  // Rescans every $/progress notification received so far in the session. The count is cumulative,
  // so waiting for a second indexing needs `ends` = 2, not a second call with 1.
  static bool IndexingEnded(TLspClient& client, size_t ends = 1) {
    return client.WaitFor([&] {
      size_t n = 0;
      for (const json& p : client.Notifications("$/progress"))
        n += p["params"]["value"]["kind"] == "end";
      return n >= ends;
    });
  }
  // The diagnostics last published for `uri`, as "LINE:COL-LINE:COL
  // SEVERITY MESSAGE" lines (0-based, as the protocol counts), and
  // " unnecessary" for that tag. Hints (the unused uses entries, which
  // come once the index is whole) only with `hints`.
  static std::vector<std::string> Diagnostics(TLspClient& client,
                                              const std::string& uri,
                                              bool hints = false) {
    // Only the newest publish for `uri` counts, because each later one replaces `last`. A later
    // empty list therefore leaves no lines, even if an earlier publish had some.
    std::vector<std::string> lines;
    json last;
    for (const json& n :
         client.Notifications("textDocument/publishDiagnostics"))
      if (n["params"]["uri"] == uri) last = n["params"]["diagnostics"];
    for (const json& d : last) {
      // Severity 4 is the protocol's Hint, which is dropped unless `hints` is set.
      if (d["severity"] == 4 && !hints) continue;
      // For example, range {3,2}-{3,10}, severity 2 and message "unit MISSING1 not found" give
      // "3:2-3:10 2 unit MISSING1 not found". dump() writes the numbers as bare digits.
      std::string line = Range(d["range"]) + " " + d["severity"].dump() + " " +
                         d["message"].get<std::string>();
      // Tag 1 is the protocol's Unnecessary. Only a tag list of exactly [1] adds the suffix.
      if (d.contains("tags") && d["tags"] == json::array({1}))
        line += " unnecessary";
      lines.push_back(line);
    }
    return lines;
  }
  static std::string Range(const json& range) {
    auto at = [](const json& p) {
      return p["line"].dump() + ":" + p["character"].dump();
    };
    return at(range["start"]) + "-" + at(range["end"]);
  }
  // The 0-based position of the first `needle` in the file's text, ASCII.
  json PositionOf(const std::string& name, const std::string& needle,
                  int into = 0) {
    const std::string text = Read(name);
    const size_t at = text.find(needle);
    EXPECT_NE(at, std::string::npos) << needle;
    const size_t offset = at + static_cast<size_t>(into);
    // Finds the last newline before the offset. The offset == 0 check below keeps the
    // wrapped-around `offset - 1` from being used as a column base.
    const size_t line_start = text.rfind('\n', offset - 1);
    int line = 0;
    // Example: "Shared in" with `into` 2 in app/App.dpr. "Shared" starts at byte 20, after
    // "program App;\n" (13 bytes), "uses\n" (5) and two spaces, so the offset is 22. Two newlines
    // precede it, so the line is 2. The last newline is at byte 17, so the column is 22 - 17 - 1 =
    // 4.
    for (size_t i = 0; i < offset; ++i) line += text[i] == '\n';
    const size_t column = line_start == std::string::npos || offset == 0
                              ? offset
                              : offset - line_start - 1;
    return {{"line", line}, {"character", column}};
  }
  // Sends the file as it is on disk, as version 1. Later didChange notifications in the tests use
  // versions 2 and 3.
  void OpenDocument(TLspClient& client, const std::string& name) {
    client.Notify("textDocument/didOpen", {{"textDocument",
                                            {{"uri", Uri(name)},
                                             {"languageId", "pascal"},
                                             {"version", 1},
                                             {"text", Read(name)}}}});
  }

  // A small project: app/App.dpr with a unit found by path, a missing
  // unit, a unit only in a {$IFDEF DEBUG} branch, two units that use each
  // other in their interfaces, an include file and a missing one.
  void WriteSmallProject() {
    Write("app/App.dpr",
          "program App;\n"
          "uses\n"
          "  Shared in '..\\common\\Shared.pas',\n"
          "  Missing1,\n"
          "  {$IFDEF DEBUG} DebugLog, {$ENDIF}\n"
          "  Cyc1;\n"
          "{$I settings.inc}\n"
          "{$I nosuch.inc}\n"
          "begin\n"
          "end.\n");
    Write("app/settings.inc", "{ settings }\n");
    // Extra is used by nothing at first. AnEditIsSeenByTheNextQuery edits Missing1 into Extra so
    // that it joins the project.
    Write("app/DebugLog.pas", "unit DebugLog; interface implementation end.");
    Write("app/Extra.pas", "unit Extra; interface implementation end.");
    // Shared's implementation uses SysUtils, which no file provides. That gives a diagnostic in
    // Shared.pas itself and an entry in the "missing" list.
    Write("common/Shared.pas",
          "unit Shared; interface implementation uses SysUtils; end.");
    Write("app/Cyc1.pas",
          "unit Cyc1; interface uses Cyc2; implementation end.");
    Write("app/Cyc2.pas",
          "unit Cyc2; interface uses Cyc1; implementation end.");
  }
};

// Returns the whole response, not just its result, so callers can check either `result` or
// `error`.
json Command(TLspClient& client, const std::string& command,
             json arguments = json::array()) {
  return client.Call("workspace/executeCommand",
                     {{"command", command}, {"arguments", arguments}});
}

// Keeps the server's order. Expectations compare against that order as is.
std::vector<std::string> UnitNames(const json& response) {
  std::vector<std::string> names;
  for (const json& unit : response["result"]["units"])
    names.push_back(unit["name"]);
  return names;
}

TEST_F(LspToolTest, IndexesAndPublishesWhatItFound) {
  WriteSmallProject();
  auto client = Start({{"target", "delphi-win32"}});
  ASSERT_TRUE(IndexingEnded(*client));

  // The progress came as the protocol has it: a token made by the client,
  // begin, reports of units, end.
  ASSERT_FALSE(client->server_requests().empty());
  // The server asks the client for a progress token before any progress is reported against it.
  EXPECT_EQ(client->server_requests()[0]["method"],
            "window/workDoneProgress/create");
  const std::vector<json> progress = client->Notifications("$/progress");
  // There must be at least a begin, one report and an end. The report just before the end is the
  // last count: 4 units, namely APP, CYC1, CYC2 and SHARED. DebugLog is inactive and Missing1 has
  // no file.
  ASSERT_GE(progress.size(), 3u);
  EXPECT_EQ(progress.front()["params"]["value"]["kind"], "begin");
  EXPECT_EQ(progress[progress.size() - 2]["params"]["value"]["message"],
            "Indexing 4/4 units");

  struct Case {
    const char* label;
    std::string file;
    std::vector<std::string> want;
  };
  // Worked columns: Missing1 spans 3:2-3:10 (8 characters), and nosuch.inc spans 7:4-7:14 after
  // "{$I ". In "unit Cyc1; interface uses Cyc2;", Cyc2 sits at 26-30. A cycle is severity 1, while
  // a missing unit or include is severity 2. Both ends of the cycle get the same message.
  const Case cases[] = {
      {"the main file",
       "app/App.dpr",
       {"3:2-3:10 2 unit MISSING1 not found",
        "7:4-7:14 2 include file not found: nosuch.inc"}},
      {"both ends of a cycle",
       "app/Cyc1.pas",
       {"0:26-0:30 1 circular unit reference: CYC1 -> CYC2 -> CYC1"}},
      {"the other end",
       "app/Cyc2.pas",
       {"0:26-0:30 1 circular unit reference: CYC1 -> CYC2 -> CYC1"}},
      {"a unit not found, in another file",
       "common/Shared.pas",
       {"0:43-0:51 2 unit SYSUTILS not found"}},
      {"a file without problems", "app/settings.inc", {}},
  };
  // The loop below reads only what has already arrived, so it first waits for Shared.pas to get
  // its diagnostics.
  ASSERT_TRUE(client->WaitFor(
      [&] { return !Diagnostics(*client, Uri("common/Shared.pas")).empty(); }));
  for (const Case& c : cases) {
    EXPECT_EQ(Diagnostics(*client, Uri(c.file)), c.want) << c.label;
  }

  // The branch the target does not compile.
  OpenDocument(*client, "app/App.dpr");
  const json inactive = client->Notification("textDocument/inactiveRegions");
  ASSERT_FALSE(inactive.is_null());
  EXPECT_EQ(inactive["params"]["textDocument"]["uri"], Uri("app/App.dpr"));
  ASSERT_EQ(inactive["params"]["regions"].size(), 1u);
  EXPECT_EQ(Range(inactive["params"]["regions"][0]), "4:16-4:27");

  // Shutdown before exit gives exit code 0. FindsTheProjectAndItsSettings exits without shutdown
  // and expects 1.
  client->Call("shutdown", nullptr);
  client->Notify("exit", nullptr);
  EXPECT_EQ(client->WaitExit(), 0);
}

TEST_F(LspToolTest, AnswersRequestsOnUsesEntriesAndIncludes) {
  WriteSmallProject();
  auto client = Start({{"target", "delphi-win32"}});
  ASSERT_TRUE(IndexingEnded(*client));
  OpenDocument(*client, "app/App.dpr");

  struct Case {
    const char* label;
    std::string needle;
    int into;
    std::string want;  // the target's URI, "" for null
  };
  // `into` places the cursor within the match. An offset of 6 into "Shared in" is just past the
  // name's last letter and must still resolve. A missing unit, a missing include, an entry in the
  // inactive branch and plain code must all give a null result.
  const Case cases[] = {
      {"a unit by path", "Shared in", 2, Uri("common/Shared.pas")},
      {"at the end of its name", "Shared in", 6, Uri("common/Shared.pas")},
      {"a unit found in the folder", "Cyc1;", 0, Uri("app/Cyc1.pas")},
      {"an include", "settings.inc", 3, Uri("app/settings.inc")},
      {"a missing unit", "Missing1", 1, ""},
      {"a missing include", "nosuch", 1, ""},
      {"a unit in inactive code", "DebugLog", 1, ""},
      {"code", "begin", 1, ""},
  };
  for (const Case& c : cases) {
    const json response = client->Call(
        "textDocument/definition",
        {{"textDocument", {{"uri", Uri("app/App.dpr")}}},
         {"position", PositionOf("app/App.dpr", c.needle, c.into)}});
    ASSERT_TRUE(response.contains("result")) << c.label << response.dump();
    const json& result = response["result"];
    // A null result is mapped to "" so that it can be compared with the `want` field.
    EXPECT_EQ(result.is_null() ? "" : result["uri"].get<std::string>(), c.want)
        << c.label;
  }

  const json links =
      client->Call("textDocument/documentLink",
                   {{"textDocument", {{"uri", Uri("app/App.dpr")}}}})["result"];
  std::vector<std::string> got;
  for (const json& link : links)
    got.push_back(Range(link["range"]) + " " +
                  link["target"].get<std::string>());
  // Links cover only the name of a resolved entry, not its `in` path. Missing units, the missing
  // include and the inactive DebugLog get no link.
  EXPECT_EQ(got,
            (std::vector<std::string>{"2:2-2:8 " + Uri("common/Shared.pas"),
                                      "5:2-5:6 " + Uri("app/Cyc1.pas"),
                                      "6:4-6:16 " + Uri("app/settings.inc")}));

  EXPECT_EQ(UnitNames(Command(*client, "tarnwick.units")),
            (std::vector<std::string>{"APP", "CYC1", "CYC2", "SHARED"}));
  // The missing list holds names that were referenced but have no file. DebugLog is absent from
  // both lists because its branch is inactive.
  EXPECT_EQ(Command(*client, "tarnwick.units")["result"]["missing"],
            json({"MISSING1", "SYSUTILS"}));
  // The unit is asked for in lower case and reported in upper case. Each step's position is
  // 1-based: "6:3" is 0-based 5:2 in App.dpr, and "1:27" is 0:26 in Cyc1.pas.
  const json why = Command(*client, "tarnwick.why", {"cyc2"})["result"];
  ASSERT_EQ(why["steps"].size(), 2u) << why.dump();
  EXPECT_EQ(why["steps"][0]["text"],
            Host("app/App.dpr") + ":6:3: APP uses CYC1");
  EXPECT_EQ(why["steps"][1]["text"],
            Host("app/Cyc1.pas") + ":1:27: CYC1 uses CYC2");
  // A unit outside the project gives an error response, not an empty result.
  EXPECT_EQ(Command(*client, "tarnwick.why", {"SYSUTILS"})["error"]["message"],
            "unit SYSUTILS is not in the project");
  const std::string dot =
      Command(*client, "tarnwick.graph")["result"]["dot"].get<std::string>();
  EXPECT_NE(dot.find("digraph uses {"), std::string::npos) << dot;
  EXPECT_NE(dot.find("\"CYC1\" -> \"CYC2\""), std::string::npos) << dot;
  // An unknown command gives the invalid-params error code.
  EXPECT_EQ(Command(*client, "tarnwick.nothing")["error"]["code"],
            kInvalidParams);

  client->Call("shutdown", nullptr);
  client->Notify("exit", nullptr);
  EXPECT_EQ(client->WaitExit(), 0);
}

TEST_F(LspToolTest, AnEditIsSeenByTheNextQuery) {
  WriteSmallProject();
  auto client = Start({{"target", "delphi-win32"}});
  ASSERT_TRUE(IndexingEnded(*client));
  OpenDocument(*client, "app/App.dpr");
  // Missing1 becomes Extra: an incremental change of line 3.
  const json start = PositionOf("app/App.dpr", "Missing1");
  json end = start;
  end["character"] = start["character"].get<int>() + 8;
  client->Notify(
      "textDocument/didChange",
      {{"textDocument", {{"uri", Uri("app/App.dpr")}, {"version", 2}}},
       {"contentChanges",
        {{{"range", {{"start", start}, {"end", end}}}, {"text", "Extra"}}}}});
  // The test expects a command sent after the didChange notification to see the edit without any
  // waiting.
  EXPECT_EQ(
      UnitNames(Command(*client, "tarnwick.units")),
      (std::vector<std::string>{"APP", "CYC1", "CYC2", "EXTRA", "SHARED"}));
  const json definition = client->Call(
      "textDocument/definition",
      {{"textDocument", {{"uri", Uri("app/App.dpr")}}}, {"position", start}});
  EXPECT_EQ(definition["result"]["uri"], Uri("app/Extra.pas"));
  // The missing unit's diagnostic goes with it; the file on disk is as it
  // was.
  ASSERT_TRUE(client->WaitFor([&] {
    return Diagnostics(*client, Uri("app/App.dpr")) ==
           std::vector<std::string>{
               "7:4-7:14 2 include file not found: nosuch.inc"};
  })) << Diagnostics(*client, Uri("app/App.dpr")).size();
  // Edits stay in the server's memory; the file on disk still says Missing1.
  EXPECT_NE(Read("app/App.dpr").find("Missing1"), std::string::npos);

  // A whole-text change, then symbols from the configuration.
  client->Notify(
      "textDocument/didChange",
      {{"textDocument", {{"uri", Uri("app/App.dpr")}, {"version", 3}}},
       {"contentChanges",
        {{{"text",
           "program App; uses {$IFDEF DEBUG} DebugLog "
           "{$ENDIF}; end."}}}}});
  EXPECT_EQ(UnitNames(Command(*client, "tarnwick.units")),
            (std::vector<std::string>{"APP"}));
  // Defining DEBUG through the "tarnwick" settings section turns the branch on.
  client->Notify("workspace/didChangeConfiguration",
                 {{"settings", {{"tarnwick", {{"defines", {"DEBUG"}}}}}}});
  EXPECT_EQ(UnitNames(Command(*client, "tarnwick.units")),
            (std::vector<std::string>{"APP", "DEBUGLOG"}));
  // Another tool's section changes nothing here.
  client->Notify("workspace/didChangeConfiguration",
                 {{"settings", {{"editor", {{"tabSize", 2}}}}}});
  EXPECT_EQ(UnitNames(Command(*client, "tarnwick.units")),
            (std::vector<std::string>{"APP", "DEBUGLOG"}));
  // Closed, the file on disk counts again.
  client->Notify("textDocument/didClose",
                 {{"textDocument", {{"uri", Uri("app/App.dpr")}}}});
  EXPECT_EQ(
      UnitNames(Command(*client, "tarnwick.units")),
      (std::vector<std::string>{"APP", "CYC1", "CYC2", "DEBUGLOG", "SHARED"}));
  client->Call("shutdown", nullptr);
  client->Notify("exit", nullptr);
  EXPECT_EQ(client->WaitExit(), 0);
}

// The compiler's hint "unit not used", once the index is whole: faded
// entries that follow edits.
TEST_F(LspToolTest, HintsUnusedUsesEntries) {
  Write("u/System.pas",
        "unit System; interface type Integer = Longint; implementation "
        "end.");
  Write("u/Unused1.pas", "unit Unused1; interface implementation end.");
  Write("u/Used1.pas",
        "unit Used1; interface procedure Go; implementation "
        "procedure Go; begin end; end.");
  // The lines are: 2 Used1, 3 Unused1, 5 the call to Go, which comes from Used1. Only Unused1 is
  // unused.
  Write("u/P.dpr",
        "program P;\nuses\n  Used1,\n  Unused1;\nbegin\n  Go;\nend.\n");
  // The project file is named by an absolute path in the options, with an FPC target and the
  // workspace root at u.
  auto client = Start({{"project", (root_ / "u/P.dpr").string()},
                       {"target", "fpc-linux-x86_64"}},
                      "u");
  const std::string uri = Uri("u/P.dpr");
  // Hints come only once the index is whole, so the test waits for them with `hints` set.
  ASSERT_TRUE(client->WaitFor(
      [&] { return !Diagnostics(*client, uri, true).empty(); }));
  // Unused1 spans 3:2-3:9. The hint has severity 4 and the Unnecessary tag.
  EXPECT_EQ(Diagnostics(*client, uri, true),
            (std::vector<std::string>{
                "3:2-3:9 4 unit \"Unused1\" not used in P unnecessary"}));
  // Its quick fix takes the entry and its comma away.
  const json actions =
      client->Call("textDocument/codeAction",
                   {{"textDocument", {{"uri", uri}}},
                    {"range",
                     {{"start", {{"line", 3}, {"character", 4}}},
                      {"end", {{"line", 3}, {"character", 4}}}}},
                    {"context", {{"diagnostics", json::array()}}}});
  ASSERT_EQ(actions["result"].size(), 1u) << actions.dump();
  const json& fix = actions["result"][0];
  EXPECT_EQ(fix["title"], "Remove unused unit");
  EXPECT_EQ(fix["kind"], "quickfix");
  const json& cut = fix["edit"]["changes"][uri];
  ASSERT_EQ(cut.size(), 1u);
  // The cut starts at 2:7, the comma after "Used1", and ends after "Unused1". This removes ",\n
  // Unused1" and leaves "  Used1;".
  EXPECT_EQ(Range(cut[0]["range"]), "2:7-3:9");
  EXPECT_EQ(cut[0]["newText"], "");
  // None where no hint is, or for other kinds of action.
  json elsewhere = {{"textDocument", {{"uri", uri}}},
                    {"range",
                     {{"start", {{"line", 0}, {"character", 0}}},
                      {"end", {{"line", 0}, {"character", 3}}}}},
                    {"context", {{"diagnostics", json::array()}}}};
  // Range 0:0-0:3 covers "pro" on the program line, where there is no hint, so no action is
  // offered.
  EXPECT_EQ(client->Call("textDocument/codeAction", elsewhere)["result"],
            json::array());
  const json refactor = {
      {"textDocument", {{"uri", uri}}},
      {"range",
       {{"start", {{"line", 3}, {"character", 4}}},
        {"end", {{"line", 3}, {"character", 4}}}}},
      {"context", {{"diagnostics", json::array()}, {"only", {"refactor"}}}}};
  // Asking only for refactor actions filters out the quick fix.
  EXPECT_EQ(client->Call("textDocument/codeAction", refactor)["result"],
            json::array());
  // Go's call goes: Used1 is unused too, and the hint moves with the
  // lines above it.
  OpenDocument(*client, "u/P.dpr");
  client->Notify(
      "textDocument/didChange",
      {{"textDocument", {{"uri", uri}, {"version", 2}}},
       {"contentChanges",
        {{{"text",
           "program P;\n\nuses\n  Used1,\n  Unused1;\nbegin\nend.\n"}}}}});
  EXPECT_TRUE(client->WaitFor([&] {
    return Diagnostics(*client, uri, true) ==
           std::vector<std::string>{
               "3:2-3:7 4 unit \"Used1\" not used in P unnecessary",
               "4:2-4:9 4 unit \"Unused1\" not used in P unnecessary"};
  })) << ::testing::PrintToString(Diagnostics(*client, uri, true));
  client->Call("shutdown", nullptr);
  client->Notify("exit", nullptr);
  EXPECT_EQ(client->WaitExit(), 0);
}

TEST_F(LspToolTest, FindsTheProjectAndItsSettings) {
  struct Case {
    const char* label;
    json options;
    std::string root;      // the workspace folder, under the temp folder
    std::string settings;  // app/App.tarnwick, or "" for none
    std::string open;      // a document opened first, or ""
    std::vector<std::string> want;
  };
  // With no root, the case runs at the temp folder ("."). The "elsewhere" root is an empty folder,
  // so the project can only be found from the opened document. The client's undefines apply after
  // the settings file's define=DEBUG.
  const Case cases[] = {
      {"the option names it",
       {{"project", "app/App.dpr"}},
       "",
       "",
       "",
       {"APP", "SHARED"}},
      {"the workspace folder holds it",
       json::object(),
       "app",
       "",
       "",
       {"APP", "SHARED"}},
      {"found from a folder below",
       json::object(),
       "app/sub",
       "",
       "",
       {"APP", "SHARED"}},
      {"found from the first document",
       json::object(),
       "elsewhere",
       "",
       "app/sub/Deep.pas",
       {"APP", "SHARED"}},
      {"the IDE's settings file",
       json::object(),
       "app",
       "define=DEBUG\ntarget=delphi-win32\n",
       "",
       {"APP", "DEBUGLOG", "SHARED"}},
      {"the client's symbols after the file's",
       {{"undefines", {"DEBUG"}}},
       "app",
       "define=DEBUG\n",
       "",
       {"APP", "SHARED"}},
  };
  // Each case starts from a freshly written app folder, so settings files from earlier cases are
  // gone.
  for (const Case& c : cases) {
    std::filesystem::remove_all(root_ / "app");
    // Shared is listed twice, yet SHARED appears once in every expected unit list.
    Write("app/App.dpr",
          "program App; uses Shared, {$IFDEF DEBUG} DebugLog, {$ENDIF} Shared; "
          "end.");
    Write("app/Shared.pas", "unit Shared; interface implementation end.");
    Write("app/DebugLog.pas", "unit DebugLog; interface implementation end.");
    Write("app/sub/Deep.pas", "unit Deep; interface implementation end.");
    std::filesystem::create_directories(root_ / "elsewhere");
    if (!c.settings.empty()) Write("app/App.tarnwick", c.settings);
    json options = c.options;
    // The target defaults to delphi-win32 only when neither the options nor the settings file give
    // one.
    if (!options.contains("target") &&
        c.settings.find("target") == std::string::npos)
      options["target"] = "delphi-win32";
    auto client = Start(options, c.root.empty() ? "." : c.root);
    if (!c.open.empty()) OpenDocument(*client, c.open);
    EXPECT_EQ(UnitNames(Command(*client, "tarnwick.units")), c.want) << c.label;
    // Exiting without shutdown is expected to end the server with code 1.
    client->Notify("exit", nullptr);
    EXPECT_EQ(client->WaitExit(), 1) << c.label;
  }
}

TEST_F(LspToolTest, PositionsInTheAgreedEncoding) {
  // "é" is one UTF-16 unit and two bytes, "😀" two units and four bytes.
  Write("app/App.dpr",
        "program App; {\xc3\xa9\xf0\x9f\x98\x80} uses Shared; end.");
  Write("app/Shared.pas", "unit Shared; interface implementation end.");
  struct Case {
    const char* label;
    json general;
    int start;  // the link's start character
  };
  // An empty general capability leaves the protocol's default encoding, UTF-16. Offering only
  // "utf-8" switches to byte columns.
  const Case cases[] = {
      {"UTF-16", json::object(), 24},
      {"UTF-8", {{"positionEncodings", {"utf-8"}}}, 27},
  };
  for (const Case& c : cases) {
    auto client =
        Start({{"target", "delphi-win32"}}, "app", {{"general", c.general}});
    OpenDocument(*client, "app/App.dpr");
    const json links = client->Call(
        "textDocument/documentLink",
        {{"textDocument", {{"uri", Uri("app/App.dpr")}}}})["result"];
    ASSERT_EQ(links.size(), 1u) << c.label;
    EXPECT_EQ(links[0]["range"]["start"]["character"], c.start) << c.label;
    EXPECT_EQ(links[0]["range"]["end"]["character"], c.start + 6) << c.label;
    // Three units past the link's start is inside "Shared" in either encoding.
    json position = {{"line", 0}, {"character", c.start + 3}};
    EXPECT_EQ(client->Call("textDocument/definition",
                           {{"textDocument", {{"uri", Uri("app/App.dpr")}}},
                            {"position", position}})["result"]["uri"],
              Uri("app/Shared.pas"))
        << c.label;
    client->Notify("exit", nullptr);
    client->WaitExit();
  }
}

TEST_F(LspToolTest, CancelsASlowRequest) {
  // A chain of units long enough that walking it takes a while.
  constexpr int kUnits = 3000;
  // Big uses U1, each Ui uses Ui+1, and U3000 uses nothing. The full walk therefore yields 3000
  // units plus BIG.
  Write("big/Big.dpr", "program Big; uses U1; end.");
  for (int i = 1; i <= kUnits; ++i) {
    Write("big/U" + std::to_string(i) + ".pas",
          "unit U" + std::to_string(i) + "; interface " +
              (i < kUnits ? "uses U" + std::to_string(i + 1) + ";" : "") +
              " implementation end.");
  }
  auto client = Start({{"target", "delphi-win32"}}, "big");
  ASSERT_TRUE(IndexingEnded(*client));
  // New settings drop what was read: the next walk starts from nothing,
  // and the request below makes it.
  client->Notify("workspace/didChangeConfiguration",
                 {{"settings", {{"tarnwick", {{"defines", {"X"}}}}}}});
  // Send returns the request id without waiting. Both commands are sent before either is
  // cancelled, and the later one is cancelled first.
  const int running =
      client->Send("workspace/executeCommand", {{"command", "tarnwick.units"}});
  const int queued =
      client->Send("workspace/executeCommand", {{"command", "tarnwick.units"}});
  client->Notify("$/cancelRequest", {{"id", queued}});
  client->Notify("$/cancelRequest", {{"id", running}});
  EXPECT_EQ(client->Response(running)["error"]["code"], kRequestCancelled);
  EXPECT_EQ(client->Response(queued)["error"]["code"], kRequestCancelled);
  // The server goes on, and the walk the cancelled request began is not
  // lost.
  EXPECT_EQ(UnitNames(Command(*client, "tarnwick.units")).size(),
            static_cast<size_t>(kUnits + 1));
  client->Call("shutdown", nullptr);
  client->Notify("exit", nullptr);
  EXPECT_EQ(client->WaitExit(), 0);
}

TEST_F(LspToolTest, ServesTheDemoProject) {
  const std::string demo = std::string(TARNWICK_SOURCE_DIR) + "/examples/demo";
  // The server is started with --stdio and without a stderr file, at the demo project's folder as
  // root.
  auto client =
      TLspClient::Start({TARNWICK_BINARY, "lsp", "--stdio"}, root_.string());
  ASSERT_NE(client, nullptr);
  client->Call("initialize",
               {{"capabilities", json::object()},
                {"rootUri", UriOfHostPath(demo)},
                {"initializationOptions", {{"target", "delphi-win32"}}}});
  client->Notify("initialized", json::object());
  // The same units as the terminal tool's exact mode lists.
  std::vector<std::string> listed;
  // The terminal tool's `units --exact` on DEMO.DPR gives the reference list, one name per line.
  const std::string command = std::string(TARNWICK_BINARY) +
                              " units --exact --target delphi-win32 " + demo +
                              "/DEMO.DPR";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[256];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    // strcspn gives the length up to the newline, so each name is stored without it.
    listed.emplace_back(line, std::strcspn(line, "\n"));
  }
  ASSERT_EQ(::pclose(pipe), 0);
  // More than 8 names makes sure the comparison covers a non-trivial project.
  ASSERT_GT(listed.size(), 8u);
  EXPECT_EQ(UnitNames(Command(*client, "tarnwick.units")), listed);
  const std::string project = UriOfHostPath(demo + "/DEMO.DPR");
  const json links = client->Call("textDocument/documentLink",
                                  {{"textDocument", {{"uri", project}}}});
  EXPECT_EQ(links["result"].size(), 7u) << links.dump();
  const json definition =
      client->Call("textDocument/definition",
                   {{"textDocument", {{"uri", project}}},
                    {"position", {{"line", 10}, {"character", 4}}}});
  EXPECT_EQ(definition["result"]["uri"],
            UriOfHostPath(demo + "/reports/CsvExport.pas"));
  client->Call("shutdown", nullptr);
  client->Notify("exit", nullptr);
  EXPECT_EQ(client->WaitExit(), 0);
}

TEST_F(LspToolTest, BadUsage) {
  auto client =
      TLspClient::Start({TARNWICK_BINARY, "lsp", "--tcp"}, root_.string(),
                        (root_ / "stderr.txt").string());
  // An unknown option ends the tool with code 2 and a usage message on standard error.
  EXPECT_EQ(client->WaitExit(), 2);
  EXPECT_EQ(Read("stderr.txt"),
            "tarnwick: unknown option --tcp\nTry 'tarnwick --help'.\n");
}

}  // namespace
}  // namespace tarnwick
