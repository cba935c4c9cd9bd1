// `tarnwick why` through the real binary: the chain's lines with the
// places of the uses entries, and its exit codes.
#include "cli/testing/tool_fixture.h"

namespace tarnwick {
namespace {

class WhyToolTest : public TToolTest {
 protected:
  std::string Project() const {
    return "'" + (root_ / "p/App.dpr").string() + "'";
  }
  std::string Host(const std::string& relative) const {
    return (root_ / relative).string();
  }
};

TEST_F(WhyToolTest, PrintsTheShortestChainWithPlaces) {
  Write("p/App.dpr",
        "program App;\nuses\n  Forms,\n  {$IFDEF DEBUG} Log, {$ENDIF}\n"
        "  Main;\nbegin\nend.\n");
  Write("p/Main.pas",
        "unit Main;\ninterface\nimplementation\nuses Log;\nend.\n");
  Write("p/Log.pas",
        "unit Log;\ninterface\nuses SysUtils;\nimplementation\nend.\n");
  struct {
    const char* label;
    std::string args;
    int code;
    std::string out;
    std::string err;
  } cases[] = {
      {"through an implementation clause",
       "why --target fpc-linux-x86_64 " + Project() + " log", 0,
       Host("p/App.dpr") + ":5:3: APP uses MAIN\n" + Host("p/Main.pas") +
           ":4:6: MAIN uses LOG\n",
       ""},
      {"the shorter chain once a define opens it",
       "why --define DEBUG --target fpc-linux-x86_64 " + Project() + " Log", 0,
       Host("p/App.dpr") + ":4:18: APP uses LOG\n", ""},
      {"a unit that was not found",
       "why --target fpc-linux-x86_64 " + Project() + " SysUtils", 0,
       Host("p/App.dpr") + ":5:3: APP uses MAIN\n" + Host("p/Main.pas") +
           ":4:6: MAIN uses LOG\n" + Host("p/Log.pas") +
           ":3:6: LOG uses SYSUTILS\n",
       ""},
      {"nothing uses it",
       "why --target fpc-linux-x86_64 " + Project() + " Classes", 1, "",
       "tarnwick: no unit of the project uses Classes\n"},
      {"no unit named", "why " + Project(), 2, "",
       "tarnwick: why needs a PROJECT and a UNIT\nTry 'tarnwick --help'.\n"},
  };
  for (const auto& c : cases) {
    TRun run = Run(c.args);
    EXPECT_EQ(run.code, c.code) << c.label;
    EXPECT_EQ(run.out, c.out) << c.label;
    EXPECT_EQ(run.err, c.err) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
