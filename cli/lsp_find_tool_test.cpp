// The real `tarnwick lsp`'s commands for an IDE's project views, over
// pipes: `tarnwick.find` searches the project's units as the editor has
// them, unsaved text included, and `tarnwick.graph` gives the cycles with
// the graph.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/testing/lsp_tool_fixture.h"
#include "lsp/testing/lsp_client.h"
#include "lsp/uri.h"
#include "platform/testing/scoped_env.h"

namespace tarnwick {
namespace {

class LspFindToolTest : public TLspToolFixture {
 protected:
  void SetUp() override {
    TLspToolFixture::SetUp();
    if (HasFatalFailure()) return;
    Write("P.dpr", "program P;\nuses A, B;\nbegin\n  Total := 0;\nend.\n");
    Write("A.pas",
          "unit A;\ninterface\nuses B;\nvar Total, Totals: Integer;\n"
          "implementation\nend.\n");
    Write("B.pas", "unit B;\ninterface\nuses A;\nimplementation\nend.\n");
    Write("Other.pas", "unit Other;\nvar Total: Integer;\nend.\n");
    client_ = TLspClient::Start({TARNWICK_BINARY, "lsp"}, root_.string(),
                                (root_ / "stderr.txt").string());
    ASSERT_NE(client_, nullptr);
    const json response = client_->Call(
        "initialize",
        {{"processId", nullptr},
         {"rootUri", UriOfHostPath(root_.string())},
         {"capabilities", json::object()},
         {"initializationOptions",
          {{"project", Host("P.dpr")}, {"target", "delphi-win32"}}}});
    ASSERT_TRUE(response.contains("result")) << response.dump();
    commands_ = response["result"]["capabilities"]["executeCommandProvider"]
                        ["commands"];
    client_->Notify("initialized", json::object());
  }
  void TearDown() override {
    client_.reset();
    TLspToolFixture::TearDown();
  }

  json Command(const std::string& command, json arguments) {
    return client_->Call("workspace/executeCommand",
                         {{"command", command}, {"arguments", arguments}});
  }
  // "FILE LINE:CHAR-LINE:CHAR" for each occurrence found.
  std::vector<std::string> Places(const json& response) {
    std::vector<std::string> places;
    for (const json& one : response["result"]) {
      std::string name = one["uri"].get<std::string>();
      name = name.substr(name.rfind('/') + 1);
      const json& r = one["range"];
      places.push_back(name + " " + r["start"]["line"].dump() + ":" +
                       r["start"]["character"].dump() + "-" +
                       r["end"]["line"].dump() + ":" +
                       r["end"]["character"].dump());
    }
    return places;
  }

  std::unique_ptr<TLspClient> client_;
  json commands_;
};

TEST_F(LspFindToolTest, FindSearchesTheUnitsAsTheEditorHasThem) {
  EXPECT_NE(std::find(commands_.begin(), commands_.end(), "tarnwick.find"),
            commands_.end());
  // P.dpr is open with a change not saved: a second Total.
  client_->Notify(
      "textDocument/didOpen",
      {{"textDocument",
        {{"uri", Uri("P.dpr")},
         {"languageId", "pascal"},
         {"version", 1},
         {"text",
          "program P;\nuses A, B;\nbegin\n  Total := 0;\n  Total := 1;\n"
          "end.\n"}}}});
  struct Case {
    const char* label;
    json arguments;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"letter case ignored, units only, unsaved text seen",
       json::array({json::object({{"text", "total"}})}),
       {"A.pas 3:4-3:9", "A.pas 3:11-3:16", "P.dpr 3:2-3:7", "P.dpr 4:2-4:7"}},
      {"whole words",
       json::array({json::object({{"text", "Total"}, {"word", true}})}),
       {"A.pas 3:4-3:9", "P.dpr 3:2-3:7", "P.dpr 4:2-4:7"}},
      {"letter case kept",
       json::array({json::object({{"text", "TOTAL"}, {"matchCase", true}})}),
       {}},
  };
  for (const Case& c : cases) {
    const json response = Command("tarnwick.find", c.arguments);
    ASSERT_TRUE(response.contains("result")) << c.label << response.dump();
    EXPECT_EQ(Places(response), c.want) << c.label;
  }
  const json bad = Command("tarnwick.find", json::array());
  EXPECT_EQ(bad["error"]["code"], kInvalidParams) << bad.dump();
}

TEST_F(LspFindToolTest, TheGraphComesWithItsCycles) {
  const json response = Command("tarnwick.graph", json::array());
  ASSERT_TRUE(response.contains("result")) << response.dump();
  EXPECT_NE(response["result"]["dot"].get<std::string>().find("digraph uses"),
            std::string::npos);
  EXPECT_EQ(response["result"]["cycles"],
            json::array({json::array({"A", "B", "A"})}));
}

}  // namespace
}  // namespace tarnwick
