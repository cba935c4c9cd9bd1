// `tarnwick def` and `tarnwick refs` through the real binary: the places
// they print, "not found", and their exit codes.
#include "cli/testing/tool_fixture.h"

namespace tarnwick {
namespace {

constexpr const char* kTarget = " --target fpc-linux-x86_64 ";

class SymbolsToolTest : public TToolTest {
 protected:
  void MakeProject() {
    Write("p/App.dpr",
          "program App;\n"
          "uses Shapes;\n"
          "var S: TSquare;\n"
          "    Side: Integer;\n"
          "begin\n"
          "  S := TSquare.Create;\n"
          "  S.Side := 2;\n"
          "  Side := S.Area;\n"
          "end.\n");
    Write("p/shapes.pas",
          "unit Shapes;\n"
          "interface\n"
          "type\n"
          "  TSquare = class\n"
          "    Side: Integer;\n"
          "    function Area: Integer;\n"
          "  end;\n"
          "implementation\n"
          "function TSquare.Area: Integer;\n"
          "begin\n"
          "  Result := Side * Side;\n"
          "end;\n"
          "end.\n");
  }
  std::string Quoted(const std::string& relative) const {
    return "'" + Host(relative) + "'";
  }
  std::string Host(const std::string& relative) const {
    return (root_ / relative).string();
  }
};

TEST_F(SymbolsToolTest, DefPrintsTheDeclaration) {
  MakeProject();
  const std::string project = Quoted("p/App.dpr");
  struct {
    const char* label;
    std::string args;
    int code;
    std::string out;
    std::string err;
  } cases[] = {
      {"a field through a variable",
       "def" + std::string(kTarget) + project + " " + Quoted("p/App.dpr") +
           ":7:5",
       0, Host("p/shapes.pas") + ":5:5\n", ""},
      {"a local of the same name is another declaration",
       "def" + std::string(kTarget) + project + " " + Quoted("p/App.dpr") +
           ":8:3",
       0, Host("p/App.dpr") + ":4:5\n", ""},
      {"any byte of the name, in a unit",
       "def" + std::string(kTarget) + project + " " + Quoted("p/shapes.pas") +
           ":11:22",
       0, Host("p/shapes.pas") + ":5:5\n", ""},
      {"a method's body goes to its declaration",
       "def" + std::string(kTarget) + project + " " + Quoted("p/shapes.pas") +
           ":9:19",
       0, Host("p/shapes.pas") + ":6:14\n", ""},
      {"the file alone is the project",
       "def" + std::string(kTarget) + Quoted("p/App.dpr") + ":6:10", 0,
       Host("p/shapes.pas") + ":4:3\n", ""},
      {"no name there",
       "def" + std::string(kTarget) + project + " " + Quoted("p/App.dpr") +
           ":5:1",
       1, "", "tarnwick: not found\n"},
      {"a name declared nowhere",
       "def" + std::string(kTarget) + project + " " + Quoted("p/App.dpr") +
           ":6:17",
       1, "", "tarnwick: not found\n"},
      {"not a place", "def " + project + " " + Quoted("p/App.dpr") + ":x:1", 2,
       "",
       "tarnwick: not a place FILE:LINE:COL: " + Host("p/App.dpr") +
           ":x:1\nTry 'tarnwick --help'.\n"},
      {"no place", "def", 2, "",
       "tarnwick: def needs a place FILE:LINE:COL\nTry 'tarnwick --help'.\n"},
  };
  for (const auto& c : cases) {
    TRun run = Run(c.args);
    EXPECT_EQ(run.code, c.code) << c.label;
    EXPECT_EQ(run.out, c.out) << c.label;
    EXPECT_EQ(run.err, c.err) << c.label;
  }
}

TEST_F(SymbolsToolTest, RefsPrintsEveryPlaceOfTheDeclaration) {
  MakeProject();
  const std::string project = Quoted("p/App.dpr");
  struct {
    const char* label;
    std::string args;
    int code;
    std::string out;
  } cases[] = {
      {"a field, not the variable of the same name",
       "refs" + std::string(kTarget) + project + " " + Quoted("p/shapes.pas") +
           ":5:5",
       0,
       Host("p/App.dpr") + ":7:5:  S.Side := 2;\n" + Host("p/shapes.pas") +
           ":5:5:    Side: Integer;\n" + Host("p/shapes.pas") +
           ":11:13:  Result := Side * Side;\n" + Host("p/shapes.pas") +
           ":11:20:  Result := Side * Side;\n"},
      {"a method: declaration, body and call",
       "refs" + std::string(kTarget) + project + " " + Quoted("p/App.dpr") +
           ":8:13",
       0,
       Host("p/App.dpr") + ":8:13:  Side := S.Area;\n" + Host("p/shapes.pas") +
           ":6:14:    function Area: Integer;\n" + Host("p/shapes.pas") +
           ":9:18:function TSquare.Area: Integer;\n"},
      {"nothing declared there",
       "refs" + std::string(kTarget) + project + " " + Quoted("p/App.dpr") +
           ":6:17",
       1, ""},
  };
  for (const auto& c : cases) {
    TRun run = Run(c.args);
    EXPECT_EQ(run.code, c.code) << c.label;
    EXPECT_EQ(run.out, c.out) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
