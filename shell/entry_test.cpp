// The entry point and the termination procedure, driven through the real
// library: the set-up and its order, repeated calls, a first call without
// services, and termination with and without a set-up.
#include <string>
#include <vector>

#include "shell/testing/addin_fixture.h"

namespace tarnwick::testing {
namespace {

using TLines = std::vector<std::string>;

// The full log of one set-up call, in order: the parent window is read and passed on as the
// application handle (the 0x5eed planted in SetUp), the notifier is registered as #1, and the menu
// bar is fetched. Then the top item goes in at index 9 of the main menu with its six items at 0 to
// 5, and the expert's registration comes last.
const TLines kSetUpCalls = {
    "INITEXPERT0017 services",
    "GetParentWindow",
    "SetApplicationHandle \"0x5eed\"",
    "RegisterNotifier #1",
    "GetIdeMainMenu",
    "GetMainMenuItems",
    "InsertMenuItem MainMenu 9 \"D&EZAVEDO\" TTarnwickAddIn hint=\"\" "
    "shortcut=0 context=0 group=0 flags=6 handler=no",
    "InsertMenuItem TTarnwickAddIn 0 \"&Open unit list\" OUL hint=\"\" "
    "shortcut=0 context=0 group=0 flags=6 handler=yes",
    "InsertMenuItem TTarnwickAddIn 1 \"Global &Find\" GF hint=\"\" "
    "shortcut=0 context=0 group=0 flags=6 handler=yes",
    "InsertMenuItem TTarnwickAddIn 2 \"Global Find &Replace\" GFR hint=\"\" "
    "shortcut=0 context=0 group=0 flags=6 handler=yes",
    "InsertMenuItem TTarnwickAddIn 3 \"&Directory list\" DL hint=\"\" "
    "shortcut=0 context=0 group=0 flags=6 handler=yes",
    "InsertMenuItem TTarnwickAddIn 4 \"-\" SEP1 hint=\"\" "
    "shortcut=0 context=0 group=0 flags=6 handler=no",
    "InsertMenuItem TTarnwickAddIn 5 \"&About...\" ABOUT hint=\"\" "
    "shortcut=0 context=0 group=0 flags=6 handler=yes",
    "RegisterExpert #1",
};

// Termination's log: the menu is removed through its top item, then the notifier registered as #1
// is unregistered.
const TLines kTerminateCalls = {
    "TerminateExpert",
    "RemoveMenuItem TTarnwickAddIn",
    "UnregisterNotifier #1",
};

class TLoadedAddIn : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the stand-in takes a made-up window handle (see TTestServices).
    host_.Services().SetParentWindow(reinterpret_cast<TWindowHandle>(0x5eed));
    ASSERT_TRUE(host_.Load(InProcessAddIn())) << host_.LoadError();
    // The load's own calls are dropped, so each test's log starts at its first entry call.
    host_.ClearLog();
  }

  TTestHost host_;
};

TEST_F(TLoadedAddIn, FirstCallWithServicesSetsUpInOrder) {
  EXPECT_TRUE(host_.CallEntry(true));
  EXPECT_EQ(host_.Log(), kSetUpCalls);
  EXPECT_NE(host_.TerminateProc(), nullptr);
}

TEST_F(TLoadedAddIn, ReturnsWhatTheRegistrationReturns) {
  struct Case {
    const char* label;
    bool with_services;
  };
  // The order matters: the call without services comes first, so set-up is still pending, the
  // second call is the set-up and the third a repeat; in the outer loop's second round set-up has
  // already run, so all three are repeats.
  const Case cases[] = {{"without services", false},
                        {"set-up call", true},
                        {"repeated call", true}};
  for (bool result : {false, true}) {
    for (const Case& c : cases) {
      host_.SetRegisterResult(result);
      EXPECT_EQ(host_.CallEntry(c.with_services), result) << c.label;
    }
  }
}

TEST_F(TLoadedAddIn, FirstCallWithoutServicesSetsNothingUp) {
  EXPECT_TRUE(host_.CallEntry(false));
  EXPECT_EQ(host_.Log(),
            (TLines{"INITEXPERT0017 none", "RegisterExpert none"}));
  EXPECT_NE(host_.TerminateProc(), nullptr);
  EXPECT_EQ(host_.Expert(), nullptr);
  // The menu bar keeps the ten items the test host starts with.
  EXPECT_EQ(host_.MenuBar().Children().size(), 10u);

  // Termination has nothing to take away.
  host_.ClearLog();
  host_.Terminate();
  EXPECT_EQ(host_.Log(), (TLines{"TerminateExpert"}));

  // The services reference stayed empty, so this call sets up.
  host_.ClearLog();
  EXPECT_TRUE(host_.CallEntry(true));
  EXPECT_EQ(host_.Log(), kSetUpCalls);
}

TEST_F(TLoadedAddIn, AHostWithoutAMainMenuGetsNoMenuButTheExpert) {
  host_.Services().SetWithoutMainMenu(true);
  EXPECT_TRUE(host_.CallEntry(true));
  // The log stops at GetIdeMainMenu because SetUp returns on a null main menu, after the notifier
  // is already registered.
  EXPECT_EQ(host_.Log(),
            (TLines{"INITEXPERT0017 services", "GetParentWindow",
                    "SetApplicationHandle \"0x5eed\"", "RegisterNotifier #1",
                    "GetIdeMainMenu", "RegisterExpert #1"}));
  EXPECT_NE(host_.Expert(), nullptr);
  EXPECT_EQ(host_.MenuBar().Children().size(), 10u);
  host_.ClearLog();
  host_.Terminate();
  // Only the notifier is unregistered: no top item was made, so TerminateExpert skips the menu.
  EXPECT_EQ(host_.Log(), (TLines{"TerminateExpert", "UnregisterNotifier #1"}));
}

TEST_F(TLoadedAddIn, LaterCallsInstallNothingNew) {
  ASSERT_TRUE(host_.CallEntry(true));
  TExpertTerminateProc terminate = host_.TerminateProc();
  TIExpert* expert = host_.Expert();

  struct Case {
    const char* label;
    bool with_services;
    TLines want;
  };
  const Case cases[] = {
      {"with services", true, {"INITEXPERT0017 services", "RegisterExpert #1"}},
      {"without services", false, {"INITEXPERT0017 none", "RegisterExpert #1"}},
  };
  for (const Case& c : cases) {
    host_.ClearLog();
    EXPECT_TRUE(host_.CallEntry(c.with_services)) << c.label;
    EXPECT_EQ(host_.Log(), c.want) << c.label;
    EXPECT_EQ(host_.TerminateProc(), terminate) << c.label;
    EXPECT_EQ(host_.Expert(), expert) << c.label;
    // There are still eleven items and one notifier: SetUp runs only while IdeServices is empty,
    // so repeated calls add nothing.
    EXPECT_EQ(host_.MenuBar().Children().size(), 11u) << c.label;
    EXPECT_EQ(host_.Services().Notifiers().size(), 1u) << c.label;
  }
}

TEST_F(TLoadedAddIn, TerminationTakesMenuAndNotifierAwayOnce) {
  ASSERT_TRUE(host_.CallEntry(true));
  TIExpert* expert = host_.Expert();
  long blocks = SysLiveBlocks();

  host_.ClearLog();
  host_.Terminate();
  EXPECT_EQ(host_.Log(), kTerminateCalls);
  EXPECT_EQ(host_.MenuBar().Children().size(), 10u);
  EXPECT_TRUE(host_.Services().Notifiers().empty());
  // Gone: the top item with its six items, and the notifier. The expert
  // stays with the host.
  EXPECT_EQ(SysLiveBlocks(), blocks - 8);
  EXPECT_EQ(host_.Expert(), expert);
  // AddRef answers 2, so the expert keeps a reference besides the one just taken; Release gives
  // that one back.
  EXPECT_EQ(expert->AddRef(), 2);
  expert->Release();

  host_.ClearLog();
  host_.Terminate();
  // The first termination reset both references, so the second logs only its own entry.
  EXPECT_EQ(host_.Log(), (TLines{"TerminateExpert"}));
}

}  // namespace
}  // namespace tarnwick::testing
