#include "lsp/project_settings.h"

#include <gtest/gtest.h>

#include <map>

#include "lsp/project_locator.h"

namespace tarnwick {
namespace {

TSymbolChange Define(std::string name, std::string value = "") {
  return {true, std::move(name), std::move(value)};
}
TSymbolChange Undefine(std::string name) {
  return {false, std::move(name), ""};
}

TEST(ProjectSettings, ReadsTheIdesSettingsFile) {
  struct Case {
    const char* label;
    std::string text;
    TProjectSettings want;
  };
  const Case cases[] = {
      {"as the IDE writes it",
       "# Tarnwick IDE: the exact mode's symbols and target.\n"
       "define=DEBUG\ndefine=LEVEL=3\ntarget=delphi-win32\n",
       {{Define("DEBUG"), Define("LEVEL", "3")}, "delphi-win32", ""}},
      {"blanks and CR LF",
       " define = A \r\ntarget= fpc \r\n",
       {{Define("A")}, "fpc", ""}},
      {"unknown and damaged lines are skipped",
       std::string("colour=red\ndefine=\ndefine=-x\ndefine=a b\njunk\n\0\n"
                   "define=OK",
                   56),
       {{Define("OK")}, "", ""}},
      {"an option is no target", "target=--help\n", {{}, "", ""}},
      {"the last target wins", "target=a\ntarget=b", {{}, "b", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseSettingsFile(c.text), c.want) << c.label;
  }
}

TEST(ProjectSettings, ReadsTheClientsSettings) {
  struct Case {
    const char* label;
    json object;
    TProjectSettings want;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"all of them",
       {{"defines", {"DEBUG", "LEVEL=2"}},
        {"undefines", {"WINDOWS"}},
        {"target", "fpc-linux-x86_64"},
        {"buildMode", "Release"}},
       {{Define("DEBUG"), Define("LEVEL", "2"), Undefine("WINDOWS")},
        "fpc-linux-x86_64",
        "Release"},
       {}},
      {"nothing", json::object(), {}, {}},
      {"not an object", json::array(), {}, {}},
      {"nulls are nothing",
       {{"defines", nullptr}, {"target", nullptr}},
       {},
       {}},
      {"wrong kinds",
       {{"defines", "DEBUG"}, {"undefines", {"A=1", 3}}, {"target", 1}},
       {},
       {"\"defines\" must be a list", "\"undefines\": not a symbol: \"A=1\"",
        "\"undefines\": not a symbol: 3", "\"target\" must be a string"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    EXPECT_EQ(ParseClientSettings(c.object, &problems), c.want) << c.label;
    EXPECT_EQ(problems, c.problems) << c.label;
  }
  const TProjectSettings file = {{Define("A")}, "delphi-win32", ""};
  const TProjectSettings client = {{Undefine("A")}, "", "Debug"};
  EXPECT_EQ(CombineSettings(file, client),
            (TProjectSettings{
                {Define("A"), Undefine("A")}, "delphi-win32", "Debug"}));
  EXPECT_EQ(SettingsFileOf("/p/App.dpr"), "/p/App.tarnwick");
  EXPECT_EQ(SettingsFileOf("/p/my.app.lpi"), "/p/my.app.tarnwick");
  EXPECT_EQ(SettingsFileOf("/p.d/App"), "/p.d/App.tarnwick");
}

TEST(ProjectLocator, FindsTheNearestProjectUpward) {
  const std::map<std::string, std::vector<std::string>> folders = {
      {"/w", {"App.dpr", "App.lpi", "b.LPI", "a.lpi.bak"}},
      {"/w/src", {"Unit1.pas", "readme.dpr.txt"}},
      {"/w/src/deep", {}},
      {"/w/tool", {"Tool.DPR", "Tool.dproj"}},
      {"/w/pure", {"z.lpr", "y.dpr"}},
      {"/", {"root.dpr"}},
      {"/other", {}},
  };
  const TFolderLister list = [&](const std::string& folder) {
    auto it = folders.find(folder);
    return it == folders.end() ? std::vector<std::string>() : it->second;
  };
  struct Case {
    const char* label;
    std::string start;
    std::string want;
  };
  const Case cases[] = {
      {".lpi first, by name", "/w", "/w/App.lpi"},
      {"from below", "/w/src/deep", "/w/App.lpi"},
      {"a trailing slash", "/w/src/", "/w/App.lpi"},
      {".dproj before .dpr", "/w/tool", "/w/tool/Tool.dproj"},
      {".lpr before .dpr", "/w/pure", "/w/pure/z.lpr"},
      {"up to the root", "/other", "/root.dpr"},
      {"not absolute", "w", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindProjectUpward(c.start, list), c.want) << c.label;
  }
  EXPECT_EQ(ProjectFromOption("App.lpi", "/w"), "/w/App.lpi");
  EXPECT_EQ(ProjectFromOption("/x/App.dpr", "/w"), "/x/App.dpr");
  EXPECT_EQ(ProjectFromOption("file:///x/A%20b.dpr", "/w"), "/x/A b.dpr");
  EXPECT_EQ(ProjectFromOption("App.lpi", ""), "");
}

}  // namespace
}  // namespace tarnwick
