// The expert and the notifier, driven through the real library: identity,
// abstract operations, reference counts, the menu and its commands, and
// failures forwarded to the host.
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "allocator/memory_manager.h"
#include "platform/errors.h"
#include "shell/testing/addin_fixture.h"

namespace tarnwick::testing {
namespace {

using TLines = std::vector<std::string>;

TEST_F(TSetUpAddIn, ExpertAnswersItsIdentity) {
  EXPECT_EQ(expert_->ExpertName(), "TarnwickAddIn");
  EXPECT_EQ(expert_->ExpertStyle(), 3);
  EXPECT_EQ(expert_->ExpertIdString(), "Tarnwick.TarnwickAddIn");
  EXPECT_TRUE(host_.Errors().empty());
}

TEST_F(TSetUpAddIn, OperationsNotProvidedFailWithAbstractError) {
  struct Case {
    const char* label;
    std::function<void(TIExpert&)> call;
  };
  const Case cases[] = {
      {"ExpertAuthor", [](TIExpert& e) { e.ExpertAuthor(); }},
      {"ExpertComment", [](TIExpert& e) { e.ExpertComment(); }},
      {"ExpertPage", [](TIExpert& e) { e.ExpertPage(); }},
      {"ExpertGlyph", [](TIExpert& e) { e.ExpertGlyph(); }},
      {"ExpertState", [](TIExpert& e) { e.ExpertState(); }},
      {"ExpertMenuText", [](TIExpert& e) { e.ExpertMenuText(); }},
      {"ExpertExecute", [](TIExpert& e) { e.ExpertExecute(); }},
  };
  for (const Case& c : cases) {
    try {
      c.call(*expert_);
      ADD_FAILURE() << c.label << " returned";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), EAbstractError().what()) << c.label;
    }
  }
  // The host sees these itself; they are not forwarded.
  EXPECT_TRUE(host_.Errors().empty());
}

TEST_F(TSetUpAddIn, ObjectsCountTheirReferences) {
  struct Case {
    const char* label;
    TInterface* object;
    int references;  // who holds it after the set-up
  };
  const Case cases[] = {
      {"expert: the host", expert_, 1},
      {"notifier: the add-in and the host", notifier_, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.object->InterfaceVersion(), 3) << c.label;
    EXPECT_EQ(c.object->AddRef(), c.references + 1) << c.label;
    EXPECT_EQ(c.object->Release(), c.references) << c.label;
  }
  TInterface::Free(nullptr);

  // The last Release destroys; the add-in then no longer reaches the expert.
  long blocks = SysLiveBlocks();
  EXPECT_EQ(host_.TakeExpert()->Release(), 0);
  EXPECT_EQ(SysLiveBlocks(), blocks - 1);
  bool cancel = false;
  host_.FireFileNotification(kProjectOpened, "C:\\P\\PROJECT1.DPR", cancel);
  EXPECT_EQ(host_.Log(), (TLines{"FileNotification 4 C:\\P\\PROJECT1.DPR"}));
}

TEST_F(TSetUpAddIn, KeepsOnlyTheReferencesItNeeds) {
  TTestMenuItem& bar = host_.MenuBar();
  ASSERT_EQ(bar.Children().size(), 11u);
  TTestMenuItem& top = *bar.Children()[9];
  struct Case {
    const char* label;
    int references;
    int want;
  };
  const Case cases[] = {
      {"services: the host and the add-in", host_.Services().References(), 2},
      {"main menu: the host", host_.Services().MainMenu().References(), 1},
      {"menu bar: the main menu", bar.References(), 1},
      {"top item: the bar and TopMenuItem", top.References(), 2},
      {"first item: the top item", top.Children().at(0)->References(), 1},
      {"last item: the top item", top.Children().at(5)->References(), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.references, c.want) << c.label;
}

TEST_F(TSetUpAddIn, MenuStandsAtIndexNineWithSixItems) {
  TTestMenuItem& bar = host_.MenuBar();
  ASSERT_EQ(bar.Children().size(), 11u);
  EXPECT_EQ(bar.Children()[8]->Fields().name, "ToolsMenu");
  EXPECT_EQ(bar.Children()[10]->Fields().name, "HelpMenu");

  struct Case {
    const char* caption;
    const char* name;
    bool handler;
  };
  const Case top_case = {"D&EZAVEDO", "TTarnwickAddIn", false};
  const Case item_cases[] = {
      {"&Open unit list", "OUL", true},
      {"Global &Find", "GF", true},
      {"Global Find &Replace", "GFR", true},
      {"&Directory list", "DL", true},
      {"-", "SEP1", false},
      {"&About...", "ABOUT", true},
  };
  auto check = [&](const TTestMenuItem& item, const Case& c) {
    const TMenuItemFields& f = item.Fields();
    EXPECT_EQ(f.caption, c.caption) << c.name;
    EXPECT_EQ(f.name, c.name) << c.name;
    EXPECT_EQ(f.hint, "") << c.name;
    EXPECT_EQ(f.shortcut, 0) << c.name;
    EXPECT_EQ(f.context, 0) << c.name;
    EXPECT_EQ(f.group_index, 0) << c.name;
    EXPECT_EQ(f.flags, 6) << c.name;
    EXPECT_EQ(f.on_click.code != nullptr, c.handler) << c.name;
    EXPECT_EQ(f.on_click.data,
              c.handler ? static_cast<void*>(expert_) : nullptr)
        << c.name;
  };
  TTestMenuItem& top = *bar.Children()[9];
  check(top, top_case);
  ASSERT_EQ(top.Children().size(), std::size(item_cases));
  for (std::size_t i = 0; i < std::size(item_cases); ++i) {
    check(*top.Children()[i], item_cases[i]);
  }
}

// Each command runs anew on each click: one unit list loaded twice, the
// same directory list shown twice, two About boxes.
TEST_F(TSetUpAddIn, EachMenuItemRunsItsOwnCommand) {
  struct Case {
    const char* item;
    const char* command;  // null: the item has no handler
  };
  const Case cases[] = {
      {"OUL", "OpenUnitList"},        {"GF", "RunGlobalFind"},
      {"GFR", "RunGlobalReplace"},    {"DL", "ShowDirectoryList"},
      {"ABOUT", "ShowAboutBox \"\""}, {"SEP1", nullptr},
      {"TTarnwickAddIn", nullptr},
  };
  for (const Case& c : cases) {
    host_.ClearLog();
    TLines want;
    for (int click = 0; click < 2; ++click) {
      EXPECT_EQ(host_.ClickMenuItem(c.item), c.command != nullptr) << c.item;
      want.push_back(std::string("Click ") + c.item);
      if (c.command) want.push_back(c.command);
    }
    EXPECT_EQ(host_.Log(), want) << c.item;
  }
  EXPECT_TRUE(host_.Errors().empty());
}

TEST_F(TSetUpAddIn, OnlyAProjectOpenedOpensTheUnitList) {
  struct Case {
    int code;
    bool opens;
  };
  const Case cases[] = {{0, false}, {1, false},  {3, false},  {4, true},
                        {5, false}, {16, false}, {255, false}};
  for (const Case& c : cases) {
    for (bool cancel_before : {false, true}) {
      host_.ClearLog();
      bool cancel = cancel_before;
      host_.FireFileNotification(static_cast<uint8_t>(c.code), "C:\\P\\A.DPR",
                                 cancel);
      TLines want = {"FileNotification " + std::to_string(c.code) +
                     " C:\\P\\A.DPR"};
      if (c.opens) want.push_back("OpenUnitList");
      EXPECT_EQ(host_.Log(), want) << "file code " << c.code;
      EXPECT_EQ(cancel, cancel_before) << "file code " << c.code;

      host_.ClearLog();
      cancel = cancel_before;
      host_.FireEventNotification(c.code, cancel);
      EXPECT_EQ(host_.Log(),
                (TLines{"EventNotification " + std::to_string(c.code)}))
          << "event code " << c.code;
      EXPECT_EQ(cancel, cancel_before) << "event code " << c.code;
    }
  }
}

TEST_F(TSetUpAddIn, AHandlerFailureReachesTheHostOnceUnchanged) {
  struct Case {
    const char* label;
    const char* item;  // null: a project-opened notification
    const char* failing_call;
    std::exception_ptr failure;
    std::string message;
  };
  const Case cases[] = {
      {"file that cannot be read", "OUL", "OpenUnitList",
       std::make_exception_ptr(EFOpenError("C:\\P\\UNIT1.PAS")),
       "Cannot open file C:\\P\\UNIT1.PAS"},
      {"list index", "GF", "RunGlobalFind",
       std::make_exception_ptr(EListError(3)), "List index out of bounds (3)"},
      {"I/O error", "GFR", "RunGlobalReplace",
       std::make_exception_ptr(EInOutError(267)), "I/O error 267"},
      {"standard exception", "DL", "ShowDirectoryList",
       std::make_exception_ptr(std::runtime_error("disk on fire")),
       "disk on fire"},
      {"About box", "ABOUT", "ShowAboutBox",
       std::make_exception_ptr(Exception("no screen")), "no screen"},
      {"not an exception object", "ABOUT", "ShowAboutBox",
       std::make_exception_ptr(42), "Unknown exception"},
      {"during a project-opened notification", nullptr, "OpenUnitList",
       std::make_exception_ptr(EFOpenError("C:\\P\\P.DOF")),
       "Cannot open file C:\\P\\P.DOF"},
  };
  for (const Case& c : cases) {
    std::size_t errors = host_.Errors().size();
    host_.FailWindowsCall(c.failing_call, c.failure);
    if (c.item) {
      EXPECT_NO_THROW(host_.ClickMenuItem(c.item)) << c.label;
    } else {
      bool cancel = false;
      EXPECT_NO_THROW(
          host_.FireFileNotification(kProjectOpened, "P.DPR", cancel))
          << c.label;
      EXPECT_FALSE(cancel) << c.label;
    }
    ASSERT_EQ(host_.Errors().size(), errors + 1) << c.label;
    EXPECT_EQ(host_.Errors().back(), c.message) << c.label;

    // The host goes on: the same command runs again without a report.
    if (c.item) {
      EXPECT_TRUE(host_.ClickMenuItem(c.item)) << c.label;
      EXPECT_EQ(host_.Errors().size(), errors + 1) << c.label;
    }
  }
}

}  // namespace
}  // namespace tarnwick::testing
