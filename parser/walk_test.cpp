#include "parser/walk.h"

#include <gtest/gtest.h>

#include "parser/state.h"
#include "platform/errors.h"
#include "platform/mem_file_system.h"

namespace tarnwick {
namespace {

// Records what the walk shows and when it pumps messages.
class TRecordingStatusBar : public TStatusBar {
 public:
  void SetPanelText(int index, const std::string& text) override {
    events.push_back("panel " + std::to_string(index) + " " + text);
  }
  std::vector<std::string> events;
};

class WalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeParserUnit();
    previous_pump_ = SetMessagePump([this] {
      status_.events.push_back("pump");
      if (on_pump_) on_pump_();
    });
  }
  void TearDown() override {
    SetMessagePump(previous_pump_);
    FinalizeParserUnit();
  }
  void AddUnit(const std::string& name, const std::string& uses) {
    std::string text = "unit " + name + ";\r\ninterface\r\n";
    if (!uses.empty()) text += "uses " + uses + ";\r\n";
    text += "implementation\r\nend.\r\n";
    fs_.AddFile("Z:\\p\\" + name + ".pas", text);
  }

  TMemFileSystem fs_{"Z:\\cwd"};
  TScopedFileSystem scoped_{&fs_};
  TRecordingStatusBar status_;
  std::function<void()> on_pump_;
  std::function<void()> previous_pump_;
  TStringList found_;
  TStringList missing_;
};

TEST_F(WalkTest, WalksDepthFirstEachUnitOnce) {
  fs_.AddFile("Z:\\p\\PROJ.DPR", "program Proj;\r\nuses A, B, SysUtils;\r\n");
  AddUnit("A", "C, SysUtils, B");
  AddUnit("B", "A, Windows");
  AddUnit("C", "");
  WalkProjectUnits("PROJ", "Z:\\p;", found_, missing_, &status_, 2);
  EXPECT_EQ(found_.ToVector(),
            (std::vector<std::string>{"PROJ", "A", "C", "B"}));
  EXPECT_EQ(missing_.ToVector(),
            (std::vector<std::string>{"SYSUTILS", "WINDOWS"}));
  // Every newly tried name, found or missing, is shown once its subtree is
  // done, then messages run; known names are skipped silently.
  EXPECT_EQ(status_.events, (std::vector<std::string>{
                                "panel 2 C", "pump", "panel 2 SYSUTILS", "pump",
                                "panel 2 WINDOWS", "pump", "panel 2 B", "pump",
                                "panel 2 A", "pump"}));
  EXPECT_EQ(fs_.ReadCount(), 4);
}

TEST_F(WalkTest, ANameRepeatedInOneClauseIsWalkedOnce) {
  fs_.AddFile("Z:\\p\\PROJ.DPR", "uses A, Gone, a, GONE;");
  AddUnit("A", "");
  WalkProjectUnits("PROJ", "Z:\\p;", found_, missing_, &status_, 2);
  EXPECT_EQ(found_.ToVector(), (std::vector<std::string>{"PROJ", "A"}));
  EXPECT_EQ(missing_.ToVector(), (std::vector<std::string>{"GONE"}));
  EXPECT_EQ(status_.events, (std::vector<std::string>{"panel 2 A", "pump",
                                                      "panel 2 GONE", "pump"}));
}

TEST_F(WalkTest, PumpsWithoutAStatusBar) {
  fs_.AddFile("Z:\\p\\PROJ.DPR", "uses A, B;");
  WalkProjectUnits("PROJ", "Z:\\p;", found_, missing_, nullptr, 2);
  EXPECT_EQ(status_.events, (std::vector<std::string>{"pump", "pump"}));
}

TEST_F(WalkTest, ResetsTheListsAndTheSharedList) {
  ProjectUnits->Add("OLD");
  found_.Add("OLDFOUND");
  missing_.Add("PROJ");
  WalkProjectUnits("PROJ", "Z:\\p;", found_, missing_, nullptr, 2);
  EXPECT_EQ(ProjectUnits->Count(), 0);
  EXPECT_EQ(found_.Count(), 0);
  EXPECT_EQ(missing_.ToVector(), (std::vector<std::string>{"PROJ"}));
}

TEST_F(WalkTest, WalkUnitSkipsNamesAlreadyListed) {
  fs_.AddFile("Z:\\p\\PROJ.DPR", "uses A, B;");
  AddUnit("A", "");
  found_.Add("a");
  WalkUnit("PROJ", "Z:\\p;", found_, missing_, nullptr, 0);
  EXPECT_EQ(found_.ToVector(), (std::vector<std::string>{"a", "PROJ"}));
  EXPECT_EQ(missing_.ToVector(), (std::vector<std::string>{"B"}));
}

TEST_F(WalkTest, ErrorsEndTheWalkAndKeepWhatWasFound) {
  struct Case {
    const char* label;
    std::string b_source;  // empty: B's file cannot be read
    std::string message;
  };
  const Case cases[] = {
      {"unreadable unit", "", "Cannot open file Z:\\p\\B.PAS"},
      {"clause never closed", "unit B;\r\nuses X,\r\nY",
       "List index out of bounds (3)"},
  };
  for (const auto& c : cases) {
    TMemFileSystem fs("Z:\\cwd");
    TScopedFileSystem scoped(&fs);
    fs.AddFile("Z:\\p\\PROJ.DPR", "uses A, B, C;");
    fs.AddFile("Z:\\p\\A.PAS", "unit A;");
    fs.AddFile("Z:\\p\\C.PAS", "unit C;");
    if (c.b_source.empty()) {
      fs.AddUnreadableFile("Z:\\p\\B.PAS");
    } else {
      fs.AddFile("Z:\\p\\B.PAS", c.b_source);
    }
    try {
      WalkProjectUnits("PROJ", "Z:\\p", found_, missing_, nullptr, 2);
      ADD_FAILURE() << c.label << ": no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message) << c.label;
    }
    EXPECT_EQ(found_.ToVector(), (std::vector<std::string>{"PROJ", "A"}))
        << c.label;
    EXPECT_EQ(missing_.Count(), 0) << c.label;
    EXPECT_FALSE(IsWalkRunning()) << c.label;
  }
}

TEST_F(WalkTest, MissingMainFile) {
  WalkProjectUnits("PROJ", "Z:\\p;", found_, missing_, &status_, 2);
  EXPECT_EQ(found_.Count(), 0);
  EXPECT_EQ(missing_.ToVector(), (std::vector<std::string>{"PROJ"}));
  EXPECT_TRUE(status_.events.empty());
}

TEST_F(WalkTest, FillsASortedListAndASortedDuplicateFreeMissingList) {
  fs_.AddFile("Z:\\p\\PROJ.DPR", "uses Zeta, alpha, Mid, Gone, Away;");
  AddUnit("ZETA", "Gone");
  AddUnit("ALPHA", "");
  AddUnit("MID", "");
  TStringList found(true, TDuplicates::kAccept);
  TStringList missing(true, TDuplicates::kIgnore);
  WalkProjectUnits("PROJ", "Z:\\p;", found, missing, nullptr, 2);
  EXPECT_EQ(found.ToVector(),
            (std::vector<std::string>{"ALPHA", "MID", "PROJ", "ZETA"}));
  EXPECT_EQ(missing.ToVector(), (std::vector<std::string>{"AWAY", "GONE"}));
}

TEST_F(WalkTest, ASecondProjectWalkFromThePumpIsRefused) {
  fs_.AddFile("Z:\\p\\PROJ.DPR", "uses A, B;");
  AddUnit("A", "");
  AddUnit("B", "");
  int refused = 0;
  on_pump_ = [&] {
    TStringList other_found, other_missing;
    try {
      WalkProjectUnits("PROJ", "Z:\\p;", found_, missing_, nullptr, 2);
    } catch (const Exception&) {
      ++refused;
    }
  };
  WalkProjectUnits("PROJ", "Z:\\p;", found_, missing_, nullptr, 2);
  EXPECT_EQ(refused, 2);
  EXPECT_EQ(found_.ToVector(), (std::vector<std::string>{"PROJ", "A", "B"}));
}

TEST_F(WalkTest, LongChainDoesNotExhaustTheStack) {
  const int kUnits = 100000;
  fs_.AddFile("Z:\\p\\U0.DPR", "uses U1;");
  for (int i = 1; i < kUnits; ++i) {
    fs_.AddFile("Z:\\p\\U" + std::to_string(i) + ".PAS",
                "uses U" + std::to_string(i + 1) + ";");
  }
  SetMessagePump(nullptr);
  WalkProjectUnits("U0", "Z:\\p", found_, missing_, nullptr, 2);
  EXPECT_EQ(found_.Count(), kUnits);
  EXPECT_EQ(found_.Get(kUnits - 1), "U" + std::to_string(kUnits - 1));
  EXPECT_EQ(missing_.ToVector(),
            (std::vector<std::string>{"U" + std::to_string(kUnits)}));
}

}  // namespace
}  // namespace tarnwick
