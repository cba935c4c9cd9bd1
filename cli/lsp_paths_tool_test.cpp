// The real `tarnwick lsp`'s `tarnwick.paths` over pipes: the search folders
// and symbols a compiler run on the project is given, from the project's
// own files (.DOF, .lpi) and never the compiler's configuration file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/testing/lsp_tool_fixture.h"
#include "lsp/testing/lsp_client.h"
#include "lsp/uri.h"
#include "platform/testing/scoped_env.h"

namespace tarnwick {
namespace {

class LspPathsToolTest : public TLspToolFixture {
 protected:
  // Starts the server on `folder` with `options`, asks tarnwick.paths and
  // shuts the server down; the whole response.
  json AskPaths(const std::string& folder, const json& options) {
    std::filesystem::create_directories(root_ / folder);
    auto client = TLspClient::Start({TARNWICK_BINARY, "lsp"}, root_.string(),
                                    (root_ / "stderr.txt").string());
    EXPECT_NE(client, nullptr);
    if (client == nullptr) return nullptr;
    const json init =
        client->Call("initialize", {{"processId", nullptr},
                                    {"rootUri", UriOfHostPath(Host(folder))},
                                    {"capabilities", json::object()},
                                    {"initializationOptions", options}});
    const json& commands =
        init["result"]["capabilities"]["executeCommandProvider"]["commands"];
    EXPECT_NE(std::find(commands.begin(), commands.end(), "tarnwick.paths"),
              commands.end());
    client->Notify("initialized", json::object());
    json response =
        client->Call("workspace/executeCommand",
                     {{"command", "tarnwick.paths"}, {"arguments", {}}});
    client->Call("shutdown", nullptr);
    client->Notify("exit", nullptr);
    EXPECT_EQ(client->WaitExit(), 0);
    return response;
  }
};

constexpr char kProgram[] = "program App;\nuses L;\nbegin\nend.\n";
constexpr char kUnit[] = "unit L;\ninterface\nimplementation\nend.\n";

std::string Lpi(const std::string& units, const std::string& includes,
                const std::string& options) {
  return R"xml(<?xml version="1.0" encoding="UTF-8"?>
<CONFIG>
  <ProjectOptions>
    <Units Count="1">
      <Unit0>
        <Filename Value="App.lpr"/>
        <IsPartOfProject Value="True"/>
      </Unit0>
    </Units>
  </ProjectOptions>
  <CompilerOptions>
    <Version Value="11"/>
    <SearchPaths>
      <IncludeFiles Value=")xml" +
         includes + R"xml("/>
      <OtherUnitFiles Value=")xml" +
         units + R"xml("/>
    </SearchPaths>
    <Other>
      <CustomOptions Value=")xml" +
         options + R"xml("/>
    </Other>
  </CompilerOptions>
</CONFIG>
)xml";
}

TEST_F(LspPathsToolTest, AnswersTheProjectsOwnFoldersInSearchOrder) {
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> files;
    std::string project;  // under the root
    std::string target;
    std::vector<std::string> units, includes, defines;  // under the root
    std::string options_file;                           // under the root
  };
  const Case cases[] = {
      {".DOF search path, relative folders from the project's",
       {{"app/App.dpr", kProgram},
        {"app/App.dof", "[Directories]\nSearchPath=..\\lib;sub;..\\lib\n"},
        {"lib/L.pas", kUnit},
        {"app/sub/S.pas", kUnit}},
       "app/App.dpr",
       "delphi-win32",
       {"lib", "app/sub"},
       {"lib", "app/sub"},
       {},
       "app/App.dof"},
      {"an fpc target leaves the compiler's own fpc.cfg out",
       {{"app/App.dpr", kProgram},
        {"app/App.dof", "[Directories]\nSearchPath=..\\lib\n"},
        {"app/fpc.cfg", "-Fu../cfglib\n-Fi../cfglib\n-dFROMCFG\n"},
        {"cfglib/C.pas", kUnit},
        {"lib/L.pas", kUnit}},
       "app/App.dpr",
       "fpc-linux-x86_64",
       {"lib"},
       {"lib"},
       {},
       "app/App.dof"},
      {"no options file: nothing to add",
       {{"app/App.dpr", kProgram}, {"app/L.pas", kUnit}},
       "app/App.dpr",
       "delphi-win32",
       {},
       {},
       {},
       ""},
      {"an .lpi beside the main file: its folders and symbols",
       {{"app/App.lpr", kProgram},
        {"app/App.lpi", Lpi("src", "inc", "-dFOO -dLEVEL:=2 -uFOO -dBAR")},
        {"app/src/L.pas", kUnit},
        {"app/inc/a.inc", ""}},
       "app/App.lpr",
       "fpc-linux-x86_64",
       {"app/src", "app"},
       {"app/inc"},
       {"LEVEL:=2", "BAR"},
       "app/App.lpi"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(root_ / "app");
    std::filesystem::remove_all(root_ / "lib");
    std::filesystem::remove_all(root_ / "cfglib");
    for (const auto& [name, text] : c.files) Write(name, text);
    const json response =
        AskPaths("app", {{"project", Host(c.project)}, {"target", c.target}});
    ASSERT_TRUE(response.contains("result")) << c.label << response.dump();
    auto hosts = [&](const std::vector<std::string>& names) {
      std::vector<std::string> got;
      for (const std::string& name : names) got.push_back(Host(name));
      return json(got);
    };
    EXPECT_EQ(response["result"]["unitPath"], hosts(c.units)) << c.label;
    EXPECT_EQ(response["result"]["includePath"], hosts(c.includes)) << c.label;
    EXPECT_EQ(response["result"]["defines"], json(c.defines)) << c.label;
    EXPECT_EQ(response["result"]["optionsFile"],
              c.options_file.empty() ? "" : Host(c.options_file))
        << c.label;
  }
}

TEST_F(LspPathsToolTest, WithoutAProjectItIsAnError) {
  const json response = AskPaths("empty", json::object());
  EXPECT_EQ(response["error"]["message"], "no project is open")
      << response.dump();
}

}  // namespace
}  // namespace tarnwick
