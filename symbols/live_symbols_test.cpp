// The live index over a small project in memory, walked again after each
// change as a server walks it.
#include "symbols/live_symbols.h"

#include <gtest/gtest.h>

#include "platform/mem_file_system.h"
#include "project/process_environment.h"
#include "symbols/queries.h"

namespace tarnwick {
namespace {

const char* const kMain =
    "program P; uses A, B, C;\n"
    "begin Shared := B.Twice(C.Alone); end.\n";
const char* const kUnitA =
    "unit A; interface var Shared: Integer; implementation end.\n";
const char* const kUnitB =
    "unit B; interface uses A;\n"
    "function Twice(N: Integer): Integer;\n"
    "implementation function Twice(N: Integer): Integer;\n"
    "begin Result := 2 * N + Shared; end; end.\n";
const char* const kUnitC =
    "unit C; interface const Alone = 1; implementation end.\n";

class TLiveProject {
 public:
  TLiveProject() : live_(fs_, TWarningSink()) {
    fs_.AddFile("Z:\\p\\P.dpr", kMain);
    fs_.AddFile("Z:\\p\\A.pas", kUnitA);
    fs_.AddFile("Z:\\p\\B.pas", kUnitB);
    fs_.AddFile("Z:\\p\\C.pas", kUnitC);
  }

  // Walks the project, as the server does after a change, and hands the
  // walk to the live index.
  void Walk(const std::vector<std::string>& defines = {}) {
    TExactRequest request;
    request.project = "Z:\\p\\P.dpr";
    request.target = "fpc-linux-x86_64";
    for (const std::string& d : defines)
      request.symbols.push_back({true, d, ""});
    static const TMapEnvironment kNoVariables;
    request.choices.environment = &kNoVariables;
    auto project = std::make_unique<TExactProject>();
    TExactFailure failure;
    ASSERT_TRUE(
        OpenExactProject(fs_, request, TWarningSink(), project.get(), &failure))
        << failure.detail;
    live_.Take(*project);
    project_ = std::move(project);  // the old one goes after the Take
  }

  // The unit names of `units`, in order.
  std::vector<std::string> Names(const std::vector<uint32_t>& units) {
    std::vector<std::string> names;
    for (uint32_t u : units)
      names.emplace_back(
          live_.index().names().Text(live_.index().unit(u).name));
    return names;
  }

  // Where the name at line:col of P.dpr is declared, "FILE:LINE:COL", or
  // "" when it is not resolved.
  std::string Definition(uint32_t line, uint32_t col) {
    const TDeclRef d = DeclarationAt(live_.index(), "Z:\\p\\P.dpr", line, col);
    live_.Settle();
    if (!d.valid()) return "";
    const TSymbolPlace p = PlaceOf(live_.index(), d);
    return p.path + ":" + std::to_string(p.line) + ":" + std::to_string(p.col);
  }

  TMemFileSystem fs_;
  TLiveSymbols live_;
  std::unique_ptr<TExactProject> project_;
};

TEST(LiveSymbols, ReadsAgainOnlyWhatChangedAndForgetsWhatDependsOnIt) {
  struct Case {
    const char* label;
    const char* file;  // changed before the walk, "" for none
    const char* text;
    std::vector<std::string> read_again;
    std::vector<std::string> forgotten;
    std::string shared;  // the definition of "Shared" in P.dpr
  };
  const Case cases[] = {
      {"nothing changed", "", "", {}, {}, "Z:\\p\\A.pas:1:23"},
      {"a unit others use: they forget, C keeps its answers",
       "Z:\\p\\A.pas",
       "unit A; interface\nvar Other, Shared: Integer; implementation end.\n",
       {"A"},
       {"P", "A", "B"},
       "Z:\\p\\A.pas:2:12"},
      {"a unit nobody uses",
       "Z:\\p\\C.pas",
       "unit C; interface const Alone = 2; implementation end.\n",
       {"C"},
       {"P", "C"},
       "Z:\\p\\A.pas:1:23"},
      {"the declaration goes: the name means nothing",
       "Z:\\p\\A.pas",
       "unit A; interface var Gone: Integer; implementation end.\n",
       {"A"},
       {"P", "A", "B"},
       ""},
  };
  for (const Case& c : cases) {
    TLiveProject p;
    p.Walk();
    ASSERT_TRUE(p.live_.Work({})) << c.label;
    EXPECT_TRUE(p.live_.started_anew()) << c.label;
    ASSERT_EQ(p.Names(p.live_.units()),
              (std::vector<std::string>{"P", "A", "B", "C"}))
        << c.label;
    if (*c.file != '\0') p.fs_.AddFile(c.file, c.text);
    p.Walk();
    EXPECT_FALSE(p.live_.started_anew()) << c.label;
    EXPECT_EQ(p.Names(p.live_.read_again()), c.read_again) << c.label;
    EXPECT_EQ(p.Names(p.live_.forgotten()), c.forgotten) << c.label;
    EXPECT_FALSE(p.live_.done()) << c.label;
    EXPECT_TRUE(p.live_.Work({})) << c.label;
    EXPECT_EQ(p.Definition(2, 7), c.shared) << c.label;
    // B's own use of Shared follows as well.
    const TDeclRef b_shared =
        DeclarationAt(p.live_.index(), "Z:\\p\\B.pas", 4, 26);
    EXPECT_EQ(b_shared == DeclarationAt(p.live_.index(), "Z:\\p\\P.dpr", 2, 7),
              true)
        << c.label;
  }
}

TEST(LiveSymbols, FindsUnitsThatCameAndStartsAnewForNewSettings) {
  TLiveProject p;
  p.fs_.AddFile("Z:\\p\\P.dpr",
                "program P; uses A, D;\nbegin Shared := Later; end.\n");
  p.Walk();
  ASSERT_TRUE(p.live_.Work({}));
  EXPECT_EQ(p.Definition(2, 17), "");  // D is missing
  p.fs_.AddFile("Z:\\p\\D.pas",
                "unit D; interface const Later = 3; implementation end.\n");
  p.Walk();
  EXPECT_FALSE(p.live_.started_anew());
  EXPECT_EQ(p.Names(p.live_.forgotten()), (std::vector<std::string>{"P"}));
  EXPECT_EQ(p.Definition(2, 17), "Z:\\p\\D.pas:1:25");

  p.Walk({"EXTRA"});
  EXPECT_TRUE(p.live_.started_anew());
  EXPECT_EQ(p.Definition(2, 17), "Z:\\p\\D.pas:1:25");
}

TEST(LiveSymbols, WorkStopsWhenAskedAndGoesOnLater) {
  TLiveProject p;
  p.Walk();
  int calls = 0;
  struct TStop {};
  EXPECT_THROW(p.live_.Work([&] {
    if (++calls == 3) throw TStop();
  }),
               TStop);
  EXPECT_FALSE(p.live_.done());
  EXPECT_EQ(p.live_.units().size(), 2u);
  EXPECT_TRUE(p.live_.Work({}));
  EXPECT_EQ(p.Names(p.live_.units()),
            (std::vector<std::string>{"P", "A", "B", "C"}));
  // A unit read whole while work was stopped is stamped: a change after
  // it is seen.
  p.fs_.AddFile("Z:\\p\\B.pas",
                "unit B; interface uses A; implementation end.\n");
  p.Walk();
  EXPECT_EQ(p.Names(p.live_.read_again()), (std::vector<std::string>{"B"}));
}

TEST(LiveSymbols, AFileThatCannotBeReadLeavesItsUnitEmpty) {
  TLiveProject p;
  p.Walk();
  ASSERT_TRUE(p.live_.Work({}));
  p.fs_.AddUnreadableFile("Z:\\p\\A.pas");
  p.Walk();
  ASSERT_TRUE(p.live_.Work({}));
  EXPECT_EQ(p.Definition(2, 7), "");
  p.fs_.AddFile("Z:\\p\\A.pas", kUnitA);
  p.Walk();
  EXPECT_EQ(p.Definition(2, 7), "Z:\\p\\A.pas:1:23");
}

}  // namespace
}  // namespace tarnwick
