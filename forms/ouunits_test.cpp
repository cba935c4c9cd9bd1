/*
 * Exercises the unit list window end to end with an in-memory file system standing in for drive C:
 * and a test services object standing in for the host. Each fixture test starts a fresh parser
 * unit and application and gives the services a project file name. A test then opens the window
 * through OpenUnitList, inspects the list box, status bar panels, cache file and ProjectUnits, and
 * counts file reads and writes through the wrapper. TPumpHook runs code inside a walk's message
 * pump, so commands can be delivered while a refresh is still running. TearDown checks that
 * destroying the application clears OpenUnitForm and returns the window's services reference.
 */
#include "forms/ouunits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "forms/ouunits_images.h"
#include "host/testing/test_services.h"
#include "parser/state.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/mem_file_system.h"
#include "platform/progress.h"
#include "platform/string_list.h"
#include "platform/testing/file_system_wrapper.h"
#include "platform/testing/temp_drive_c.h"
#include "ui/application.h"
#include "ui/image_list.h"
#include "ui/list_box.h"
#include "ui/panel.h"
#include "ui/screen.h"
#include "ui/status_bar.h"
#include "ui/stay_on_top.h"
#include "ui/testing/modal_script.h"
#include "ui/testing/screenshot.h"
#include "ui/timer.h"
#include "ui/tool_bar.h"
#include "ui/tool_button.h"

namespace tarnwick {
namespace {

using TNames = std::vector<std::string>;
using testing::TTestServices;

// Runs `hook` each time a walk lets pending messages run, before the
// application's own pump.
class TPumpHook {
 public:
  // The hook is installed in front of whatever pump was set before, and that pump still runs after
  // it, so the application keeps processing events during the walk.
  explicit TPumpHook(std::function<void()> hook) : hook_(std::move(hook)) {
    // The lambda captures this, which is why the object can be neither copied nor moved.
    previous_ = SetMessagePump([this] {
      hook_();
      if (previous_) previous_();
    });
  }
  // Puts the earlier pump back, so hooks nest and unwind in reverse order.
  ~TPumpHook() { SetMessagePump(std::move(previous_)); }
  TPumpHook(const TPumpHook&) = delete;
  TPumpHook& operator=(const TPumpHook&) = delete;

 private:
  std::function<void()> hook_;
  std::function<void()> previous_;
};

// Builds a minimal unit source with CRLF line ends; an empty `uses` leaves out the uses clause,
// e.g. UnitText("UnitB", "") gives "unit UnitB;\r\ninterface\r\nimplementation\r\nend.\r\n".
std::string UnitText(const std::string& name, const std::string& uses) {
  std::string text = "unit " + name + ";\r\ninterface\r\n";
  if (!uses.empty()) text += "uses " + uses + ";\r\n";
  return text + "implementation\r\nend.\r\n";
}

constexpr char kProject[] = "C:\\Work\\App.dpr";
constexpr char kCache[] = "C:\\Work\\App.USC";
// What the walk finds in the usual project, in the list's order.
const TNames kWalked = {"APP", "UNITA", "UNITB", "UNITC"};

class OpenUnitFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeParserUnit();
    CreateApplication();
    // The reference held here is the one released in TearDown; the window takes its own reference
    // on top of it.
    services_ = new TTestServices();
    services_->SetProjectFileName(kProject);
  }
  void TearDown() override {
    // Destroying the application destroys the window, whose destructor sets OpenUnitForm back to
    // null.
    DestroyApplication();
    EXPECT_EQ(OpenUnitForm, nullptr);
    // The window let go of its reference to the host's services.
    EXPECT_EQ(services_->References(), 1);
    services_->Release();
    FinalizeParserUnit();
  }

  // C:\Work\App.dpr uses UnitA (which uses UnitC), UnitB from the folder
  // the options file adds, and SysUtils, which is nowhere.
  static void AddProject(TMemFileSystem& mem) {
    // The walk reads App.dpr, UnitA, UnitB and UnitC and cannot resolve SysUtils, which gives
    // kWalked: upper-case names, sorted, with SysUtils absent.
    mem.AddFile(kProject,
                "program App;\r\nuses UnitA, UnitB, SysUtils;\r\n"
                "begin\r\nend.\r\n");
    // The options file's SearchPath makes ProjectSearchPath "C:\Work;C:\Work\Lib", and that is
    // what lets the walk find UnitB.
    mem.AddFile("C:\\Work\\App.DOF",
                "[Directories]\r\nSearchPath=C:\\Work\\Lib\r\n");
    mem.AddFile("C:\\Work\\UnitA.pas", UnitText("UnitA", "UnitC"));
    mem.AddFile("C:\\Work\\Lib\\UnitB.pas", UnitText("UnitB", ""));
    mem.AddFile("C:\\Work\\UnitC.pas", UnitText("UnitC", "SysUtils"));
  }
  void AddProject() { AddProject(mem_); }

  // Goes through the real command, so the first call creates the window and later calls only run
  // LoadUnitList again.
  TOpenUnitForm& Open() {
    OpenUnitList(services_);
    EXPECT_NE(OpenUnitForm, nullptr);
    return *OpenUnitForm;
  }
  static TNames Items(const TOpenUnitForm& form) {
    return form.UnitListBox()->Items().ToVector();
  }
  static std::string Panel(const TOpenUnitForm& form, int index) {
    return form.StatusBar1()->PanelText(index);
  }
  std::string Cache() const {
    const std::string* contents = mem_.Contents(kCache);
    return contents ? *contents : "<none>";
  }
  static void DoubleClickItem(TOpenUnitForm& form, int index) {
    TListBox& list = *form.UnitListBox();
    // A negative index aims at a point near the bottom of the viewport, where an empty list has no
    // item, so the list index stays -1.
    const QPoint at =
        index < 0 ? QPoint(5, list.viewport()->height() - 5)
                  : list.visualRect(list.model()->index(index, 0)).center();
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
  }

  // Drive C: and the environment point into a temporary folder, so nothing
  // can reach the real home folder; the files themselves live in memory.
  TTempDriveC drive_;
  TMemFileSystem mem_{"Z:\\cwd"};
  TFileSystemWrapper fs_{mem_};
  TScopedFileSystem scoped_{&fs_};
  TTestServices* services_ = nullptr;
};

TEST_F(OpenUnitFormTest, AFreshWindowIsLaidOutAsDescribed) {
  // Created directly rather than through OpenUnitList, so no load runs and the title and panels
  // still hold the form description's values.
  TOpenUnitForm& form = *Application().CreateForm<TOpenUnitForm>(services_);
  EXPECT_EQ(form.windowTitle(), "Units used by current project");
  form.show();
  QApplication::processEvents();
  // 150 wide and reaching the screen's bottom, frame included.
  EXPECT_EQ(form.frameGeometry().width(), 150);
  // QRect bottoms are inclusive: top 100 plus height (screen height - 100) gives bottom = screen
  // height - 1.
  EXPECT_EQ(form.frameGeometry().bottom(), ScreenSize().height() - 1);
  // The form description's fixed heights; the rest follows from the
  // aligning rules and the panels' contents margins: inside Panel1's border
  // the tool bar is at the top, the status bar at the bottom with Panel2
  // above it, the list fills the rest, and the label fills Panel2 inside
  // its bevel.
  constexpr int kToolBarHeight = 26, kPanel2Height = 29, kStatusHeight = 19;
  const QRect panel1(QPoint(0, 0), form.size());
  const QRect inside = panel1.marginsRemoved(form.Panel1()->contentsMargins());
  const QRect tool_bar(inside.topLeft(), QSize(inside.width(), kToolBarHeight));
  const QRect status(inside.left(), inside.bottom() + 1 - kStatusHeight,
                     inside.width(), kStatusHeight);
  const QRect panel2(inside.left(), status.top() - kPanel2Height,
                     inside.width(), kPanel2Height);
  const QRect unit_list(inside.left(), tool_bar.bottom() + 1, inside.width(),
                        panel2.top() - tool_bar.bottom() - 1);
  const QRect label = QRect(QPoint(0, 0), panel2.size())
                          .marginsRemoved(form.Panel2()->contentsMargins());
  // Panel1's contents margins are its border width, which is why the inside starts at (8, 8).
  EXPECT_EQ(inside.topLeft(), QPoint(8, 8));  // the border of 8, as designed
  struct {
    const char* name;
    QRect geometry;
  } const kPlaces[] = {
      {"Panel1", panel1},
      {"ToolBar1", tool_bar},
      {"ToolButton1", QRect(2, 2, 23, 22)},
      {"ToolButton2", QRect(25, 2, 8, 22)},
      {"ToolButton3", QRect(33, 2, 23, 22)},
      {"UnitListBox", unit_list},
      {"Panel2", panel2},
      {"Label1", label},
      {"StatusBar1", status},
  };
  for (const auto& p : kPlaces) {
    SCOPED_TRACE(p.name);
    const auto* widget = form.findChild<QWidget*>(p.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), p.geometry);
  }
  EXPECT_EQ(form.Panel1()->BorderWidth(), 8);
  EXPECT_EQ(form.Panel1()->BevelOuter(), TPanel::kNone);
  EXPECT_EQ(form.Panel2()->BevelInner(), TPanel::kLowered);
  EXPECT_EQ(form.Panel2()->BevelOuter(), TPanel::kNone);
  EXPECT_EQ(form.Label1()->text(), "Doubbleclick on unit to open it.");
  EXPECT_TRUE(form.Label1()->wordWrap());
  EXPECT_TRUE(form.ToolBar1()->Flat());
  EXPECT_EQ(form.ToolBar1()->Images(), form.ImageList1());
  EXPECT_EQ(form.ToolBar1()->HotImages(), form.ImageList2());
  EXPECT_EQ(form.ToolButton1()->toolTip(), "Refresh");
  EXPECT_EQ(form.ToolButton1()->ImageIndex(), 0);
  EXPECT_EQ(form.ToolButton2()->Style(), TToolButton::kSeparator);
  EXPECT_EQ(form.ToolButton3()->toolTip(), "Toggle viewstate");
  EXPECT_EQ(form.ToolButton3()->ImageIndex(), 2);
  for (const TImageList* list : {form.ImageList1(), form.ImageList2()}) {
    EXPECT_EQ(list->Count(), kUnitListPictureCount);
    EXPECT_EQ(list->Image(0).size(), QSize(16, 16));
  }
  EXPECT_TRUE(form.UnitListBox()->Sorted());
  EXPECT_EQ(form.UnitListBox()->ItemHeight(), 13);
  EXPECT_EQ(form.UnitListBox()->selectionMode(),
            QAbstractItemView::SingleSelection);
  EXPECT_EQ(form.StatusBar1()->PanelWidthsText(), "50,50,50");
  // No load or refresh has run yet, so all three panels are still blank.
  for (int panel = 0; panel < 3; ++panel) EXPECT_EQ(Panel(form, panel), "");
  // The timer starts enabled as the form description has it; only a completed refresh switches it
  // off.
  EXPECT_TRUE(form.Timer1()->Enabled());
  EXPECT_EQ(form.Timer1()->Interval(), 1000);
  EXPECT_FALSE(IsStayOnTop(form));
}

TEST_F(OpenUnitFormTest, PicturesHaveTransparencyAndGlowWhenHot) {
  const std::vector<QImage> normal = UnitListPictures(false);
  const std::vector<QImage> hot = UnitListPictures(true);
  ASSERT_EQ(normal.size(), 4u);
  ASSERT_EQ(hot.size(), 4u);
  for (size_t i = 0; i < normal.size(); ++i) {
    SCOPED_TRACE(i);
    for (const QImage* image : {&normal[i], &hot[i]}) {
      EXPECT_EQ(image->size(), QSize(16, 16));
      // Pixel (0, 15) is "." in the bulb, page and pin maps, and in the dot it lies hypot(7.5,
      // 7.5) ≈ 10.6 from the centre, beyond the 7.3 edge, so it is left clear in all four.
      EXPECT_EQ(qAlpha(image->pixel(0, 15)), 0);  // a transparent corner
    }
    EXPECT_NE(normal[i], hot[i]);
  }
  // The bulb's glass glows yellow only when hot; the dot is red in both,
  // brighter when hot.
  const QColor glass_normal = normal[0].pixelColor(8, 7);
  // Row 7 of the bulb map has "a" at x = 8, which the hot palette paints 0xFFFFFF00, i.e. pure
  // yellow.
  const QColor glass_hot = hot[0].pixelColor(8, 7);
  EXPECT_EQ(glass_hot, QColor(Qt::yellow));
  EXPECT_NE(glass_normal, QColor(Qt::yellow));
  // (8, 9) lies about 1.58 from the centre 7.5, inside the radius of 4, so it is the dot colour:
  // 0xB00000 normal, 0xFF2020 hot.
  const QColor dot_normal = normal[2].pixelColor(8, 9);
  const QColor dot_hot = hot[2].pixelColor(8, 9);
  EXPECT_GT(dot_normal.red(), 2 * dot_normal.green());
  EXPECT_GT(dot_hot.red(), dot_normal.red());
  // (8, 2) lies about 5.52 from the centre, between 4 and 6, so it is the ring colour 0x909090.
  const QColor ring = normal[2].pixelColor(8, 2);
  EXPECT_EQ(ring.red(), ring.green());  // grey
}

TEST_F(OpenUnitFormTest, WithACacheTheListIsTheCacheSortedAndNothingIsParsed) {
  AddProject();
  // The cache is out of order and mixed in case; the sorted list box orders it without regard to
  // case, while the file itself is left as it was.
  mem_.AddFile(kCache, "ZETA\r\nalpha\r\nMid\r\n");
  TOpenUnitForm& form = Open();
  EXPECT_EQ(Items(form), (TNames{"alpha", "Mid", "ZETA"}));
  EXPECT_EQ(ProjectUnits->ToVector(), Items(form));
  EXPECT_EQ(Panel(form, 0), "");
  EXPECT_EQ(Panel(form, 2), "");
  EXPECT_EQ(Cache(), "ZETA\r\nalpha\r\nMid\r\n");
  EXPECT_EQ(fs_.writes, 0);
  EXPECT_EQ(form.windowTitle(), "App");
  EXPECT_EQ(form.ProjectSearchPath, "C:\\Work;C:\\Work\\Lib");
  // Panel 1 shows the count at the timer's next tick.
  form.Timer1()->OnTimer();
  EXPECT_EQ(Panel(form, 1), "3");
}

TEST_F(OpenUnitFormTest, WithoutACacheTheProjectIsParsedAndTheCacheWritten) {
  AddProject();
  TNames states_while_walking;
  bool timer_on_while_walking = false;
  // Records what the window shows while the walk lets messages run; only the first recorded state
  // is checked.
  TPumpHook hook([&] {
    states_while_walking.push_back(Panel(*OpenUnitForm, 0));
    timer_on_while_walking = OpenUnitForm->Timer1()->Enabled();
  });
  TOpenUnitForm& form = Open();
  ASSERT_FALSE(states_while_walking.empty());
  EXPECT_EQ(states_while_walking.front(), "Parsing");
  EXPECT_TRUE(timer_on_while_walking);
  EXPECT_EQ(Panel(form, 0), "Idle");
  // Panel 2 is the walk's progress panel and keeps the last new name it showed.
  EXPECT_EQ(Panel(form, 2), "UNITB");  // the walk's last new name
  EXPECT_FALSE(form.Timer1()->Enabled());
  EXPECT_EQ(form.NotFoundUnits, nullptr);
  EXPECT_EQ(Items(form), kWalked);
  EXPECT_EQ(ProjectUnits->ToVector(), kWalked);
  EXPECT_EQ(Cache(), "APP\r\nUNITA\r\nUNITB\r\nUNITC\r\n");

  // The second opening reads the cache, even one edited by hand.
  mem_.AddFile(kCache, "EXTRA\r\nAPP\r\n");
  Open();
  EXPECT_EQ(Items(form), (TNames{"APP", "EXTRA"}));
  EXPECT_EQ(ProjectUnits->ToVector(), Items(form));
}

TEST_F(OpenUnitFormTest, ProjectNamesGiveFolderCacheOptionsAndRoot) {
  struct {
    const char* label;
    const char* project;
    std::vector<std::pair<const char*, std::string>> files;
    const char* base_name;
    const char* project_dir;
    const char* search_path;
    const char* cache;
    // Every case has no cache, so each opening walks and writes a fresh one; files from earlier
    // cases stay in mem_ but sit in other folders.
    TNames items;
  } const kCases[] = {
      {"no search path in the options file",
       "C:\\Work\\App.dpr",
       {{"C:\\Work\\App.dpr", "uses Here, Away;"},
        {"C:\\Work\\App.DOF", "[Directories]\r\nOutputDir=C:\\Out\r\n"},
        {"C:\\Work\\Here.pas", UnitText("Here", "")},
        {"C:\\Work\\Lib\\Away.pas", UnitText("Away", "")}},
       "App",
       "C:\\Work",
       "C:\\Work;",
       "C:\\Work\\App.USC",
       {"APP", "HERE"}},
      {"a project at the root of a drive",
       "C:\\App.dpr",
       {{"C:\\App.dpr", "uses Away;"},
        {"C:\\App.DOF", "[Directories]\r\nSearchPath=C:\\Lib\r\n"},
        {"C:\\Lib\\Away.pas", UnitText("Away", "")}},
       "App",
       "C:",
       "C:;C:\\Lib",
       "C:\\App.USC",
       {"APP", "AWAY"}},
      {"a dot in the project's name",
       "C:\\W\\My.App.dpr",
       {{"C:\\W\\My.App.dpr", "uses Other;"},
        {"C:\\W\\My.pas", UnitText("My", "Other")},
        {"C:\\W\\Other.pas", UnitText("Other", "")}},
       "My",
       "C:\\W",
       "C:\\W;",
       "C:\\W\\My.USC",
       {"MY", "OTHER"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    for (const auto& [path, text] : c.files) mem_.AddFile(path, text);
    services_->SetProjectFileName(c.project);
    TOpenUnitForm& form = Open();
    EXPECT_EQ(form.BaseName, c.base_name);
    EXPECT_EQ(form.windowTitle().toStdString(), c.base_name);
    EXPECT_EQ(form.ProjectDir, c.project_dir);
    EXPECT_EQ(form.ProjectSearchPath, c.search_path);
    EXPECT_EQ(Items(form), c.items);
    const std::string* cache = mem_.Contents(c.cache);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(*cache, c.items[0] + "\r\n" + c.items[1] + "\r\n");
  }
}

TEST_F(OpenUnitFormTest, DoubleClickOpensTheUnitsFileFoundFirst) {
  struct {
    const char* label;
    bool unit_of_the_project_name;
    TNames opened;
  } const kCases[] = {
      {"the project's own entry", false, {"C:\\Work\\APP.DPR"}},
      {"a unit named like the project comes first",
       true,
       {"C:\\Work\\APP.PAS"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // A fresh file system for each case, so the second case has no cache from the first and walks
    // again.
    TMemFileSystem mem("Z:\\cwd");
    TScopedFileSystem scoped(&mem);
    mem.AddFile(kProject, "program App;\r\nuses UnitA;\r\n");
    mem.AddFile("C:\\Work\\UnitA.pas", UnitText("UnitA", ""));
    if (c.unit_of_the_project_name) {
      // With App.pas present, the "APP" entry resolves to the .pas file ahead of the .dpr, which
      // shows the order of UnitExtensions; the opened name keeps the list's upper-case spelling.
      mem.AddFile("C:\\Work\\App.pas", UnitText("App", "UnitA"));
    }
    services_->ClearOpenedFiles();
    TOpenUnitForm& form = Open();
    ASSERT_EQ(Items(form), (TNames{"APP", "UNITA"}));
    DoubleClickItem(form, 0);
    EXPECT_EQ(form.UnitListBox()->ItemIndex(), 0);
    EXPECT_EQ(services_->OpenedFiles(), c.opened);
  }
}

TEST_F(OpenUnitFormTest, DoubleClickOnAUnitThatIsGoneDoesNothing) {
  mem_.AddFile(kProject, "program App;");
  // The cache names a unit that has no file anywhere on the path, so FindUnitFile returns empty
  // and nothing is opened, with no error box.
  mem_.AddFile(kCache, "MOVED\r\n");
  TOpenUnitForm& form = Open();
  TModalScript script;
  DoubleClickItem(form, 0);
  EXPECT_EQ(form.UnitListBox()->ItemIndex(), 0);
  EXPECT_TRUE(services_->OpenedFiles().empty());
  EXPECT_TRUE(script.Windows().empty());
}

TEST_F(OpenUnitFormTest, DoubleClickOnAnEmptyListIsTheListIndexError) {
  mem_.AddFile(kProject, "program App;");
  mem_.AddFile(kCache, "");
  TOpenUnitForm& form = Open();
  ASSERT_EQ(Items(form), TNames{});
  TModalScript script;
  // The index -1 reaches Items().Get, and the application's standard error box reports the
  // out-of-bounds error.
  script.AnswerDefault();
  DoubleClickItem(form, -1);
  ASSERT_EQ(script.Windows().size(), 1u);
  EXPECT_EQ(script.Windows()[0].text, "List index out of bounds (-1)");
  EXPECT_TRUE(services_->OpenedFiles().empty());
}

TEST_F(OpenUnitFormTest, RefreshReplacesAStaleCacheAndProjectUnits) {
  AddProject();
  mem_.AddFile(kCache, "OLD\r\n");
  TOpenUnitForm& form = Open();
  ASSERT_EQ(Items(form), TNames{"OLD"});
  QTest::mouseClick(form.ToolButton1(), Qt::LeftButton);
  EXPECT_EQ(Items(form), kWalked);
  EXPECT_EQ(ProjectUnits->ToVector(), kWalked);
  EXPECT_EQ(Cache(), "APP\r\nUNITA\r\nUNITB\r\nUNITC\r\n");
  EXPECT_EQ(Panel(form, 0), "Idle");
}

// Refresh uses the project stored by the last load rather than asking the host again, so it sees
// UnitC's new use of UnitD while BaseName stays "App".
TEST_F(OpenUnitFormTest, RefreshWorksOnTheLastLoadedProject) {
  AddProject();
  TOpenUnitForm& form = Open();
  services_->SetProjectFileName("C:\\Other\\Other.dpr");
  mem_.AddFile("C:\\Work\\UnitD.pas", UnitText("UnitD", ""));
  mem_.AddFile("C:\\Work\\UnitC.pas", UnitText("UnitC", "UnitD"));
  form.ToolButton1()->click();
  EXPECT_EQ(form.BaseName, "App");
  EXPECT_EQ(Items(form), (TNames{"APP", "UNITA", "UNITB", "UNITC", "UNITD"}));
}

TEST_F(OpenUnitFormTest, ABigCacheWithBlankLinesAndMixedLineEndsLoadsWhole) {
  mem_.AddFile(kProject, "program App;");
  TNames lines;
  std::string text;
  const char* const kEnds[] = {"\r\n", "\n", "\r"};
  // 5000 lines plus one unterminated line make 5001 items; lines are blank where i % 97 == 0,
  // which is 52 of them, all kept because duplicates are accepted.
  for (int i = 0; i < 5000; ++i) {
    // Scrambled order, mixed letter case, every 97th line blank.
    const int n = (i * 7919) % 5000;
    std::string line = i % 97 == 0 ? ""
                       : n % 2     ? "Unit" + std::to_string(n)
                                   : "UNIT" + std::to_string(n);
    // Line ends cycle through CRLF, LF and CR, so each kind separates about a third of the lines.
    text += line + kEnds[i % 3];
    lines.push_back(line);
  }
  text += "LAST_WITHOUT_END";
  lines.push_back("LAST_WITHOUT_END");
  mem_.AddFile(kCache, text);
  // Built as a sorted list that accepts duplicates, to match the list box's order with the blank
  // lines first.
  TStringList expected(true, TDuplicates::kAccept);
  for (const std::string& line : lines) expected.Add(line);

  TOpenUnitForm& form = Open();
  EXPECT_EQ(form.UnitListBox()->Items().Count(), 5001);
  EXPECT_EQ(Items(form), expected.ToVector());
  EXPECT_EQ(Items(form).front(), "");
  EXPECT_EQ(ProjectUnits->ToVector(), Items(form));
  EXPECT_EQ(fs_.writes, 0);
}

TEST_F(OpenUnitFormTest, ACacheThatCannotBeWrittenIsReportedAndTheOldOneKept) {
  struct {
    const char* label;
    const char* old_cache;  // null: none
    bool by_button;
  } const kCases[] = {
      {"the Refresh button: the standard error box", "OLD\r\n", true},
      {"opening without a cache: to the caller", nullptr, false},
  };
  // The cases share one window; the second case's file system has no cache, so its opening walks.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TMemFileSystem mem("Z:\\cwd");
    TScopedFileSystem scoped(&mem);
    mem.AddFile(kProject, "program App;\r\nuses UnitA;\r\n");
    mem.AddFile("C:\\Work\\UnitA.pas", UnitText("UnitA", ""));
    if (c.old_cache) mem.AddFile(kCache, c.old_cache);
    TModalScript script;
    if (c.by_button) {
      TOpenUnitForm& form = Open();
      // Writing is switched off only after the first opening, so that opening can walk and fill
      // the list before the refresh fails.
      mem.SetWritable(false);
      script.AnswerDefault();
      form.ToolButton1()->click();
      ASSERT_EQ(script.Windows().size(), 1u);
      EXPECT_EQ(script.Windows()[0].text,
                "Cannot create file C:\\Work\\App.USC");
    } else {
      mem.SetWritable(false);
      try {
        OpenUnitList(services_);
        ADD_FAILURE() << "no error";
      } catch (const EFCreateError& error) {
        EXPECT_EQ(error.Message(), "Cannot create file C:\\Work\\App.USC");
      }
      EXPECT_TRUE(script.Windows().empty());
    }
    const std::string* cache = mem.Contents(kCache);
    // A failed save leaves any old cache exactly as it was, and creates none when there was none.
    EXPECT_EQ(cache ? *cache : "<none>", c.old_cache ? c.old_cache : "<none>");
    TOpenUnitForm& form = *OpenUnitForm;
    EXPECT_EQ(Items(form), (TNames{"APP", "UNITA"}));
    // The walk has completed and its tidy-up has run before the save fails, so the state is
    // "Idle", the timer is off and no refresh is marked as running.
    EXPECT_EQ(Panel(form, 0), "Idle");
    EXPECT_FALSE(form.Timer1()->Enabled());
    EXPECT_FALSE(form.Refreshing());
  }
}

TEST_F(OpenUnitFormTest, ACacheThatCannotBeReadReachesTheCaller) {
  AddProject();
  mem_.AddUnreadableFile(kCache);
  try {
    OpenUnitList(services_);
    ADD_FAILURE() << "no error";
  } catch (const EFOpenError& error) {
    EXPECT_EQ(error.Message(), "Cannot open file C:\\Work\\App.USC");
  }
  TOpenUnitForm& form = *OpenUnitForm;
  // The window is shown before the cache is read, so it stays visible with an empty list after the
  // error.
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(Items(form), TNames{});
  EXPECT_EQ(Panel(form, 0), "");  // no refresh instead
  EXPECT_EQ(fs_.writes, 0);
}

TEST_F(OpenUnitFormTest, AFailedWalkStopsWhereItFailed) {
  struct {
    const char* label;
    bool by_button;
  } const kCases[] = {
      {"the Refresh button: the standard error box", true},
      {"opening without a cache: to the caller", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TMemFileSystem mem("Z:\\cwd");
    TScopedFileSystem scoped(&mem);
    mem.AddFile(kProject, "program App;\r\nuses UnitA, UnitB;\r\n");
    mem.AddFile("C:\\Work\\UnitA.pas", UnitText("UnitA", ""));
    // An unreadable UnitB makes the walk fail after APP and UNITA have been collected.
    mem.AddUnreadableFile("C:\\Work\\UnitB.pas");
    // STALE shows that the failed walk also leaves ProjectUnits empty.
    ProjectUnits->Add("STALE");
    TModalScript script;
    if (c.by_button) {
      mem.AddFile(kCache, "OLD\r\n");
      TOpenUnitForm& form = Open();
      script.AnswerDefault();
      form.ToolButton1()->click();
      ASSERT_EQ(script.Windows().size(), 1u);
      EXPECT_EQ(script.Windows()[0].text.rfind("Cannot open file ", 0), 0u)
          << script.Windows()[0].text;
      EXPECT_EQ(*mem.Contents(kCache), "OLD\r\n");
    } else {
      EXPECT_THROW(OpenUnitList(services_), EFOpenError);
      EXPECT_EQ(mem.Contents(kCache), nullptr);
    }
    TOpenUnitForm& form = *OpenUnitForm;
    EXPECT_EQ(Items(form), (TNames{"APP", "UNITA"}));
    // A failed walk skips the steps after it, so "Parsing" stays and the timer keeps running, but
    // the scope exit still releases NotFoundUnits and clears the refreshing flag.
    EXPECT_EQ(Panel(form, 0), "Parsing");
    EXPECT_TRUE(form.Timer1()->Enabled());
    EXPECT_EQ(ProjectUnits->Count(), 0);
    EXPECT_EQ(form.NotFoundUnits, nullptr);
    EXPECT_FALSE(form.Refreshing());
  }
}

TEST_F(OpenUnitFormTest, StayOnTopTogglesAndTwiceIsNormalAgain) {
  AddProject();
  TOpenUnitForm& form = Open();
  // Moving the window first means that a re-placement by FormShow would change the geometry and
  // show up in the check.
  form.move(20, 30);
  const QRect geometry = form.geometry();
  for (bool on_top : {true, false}) {
    SCOPED_TRACE(on_top);
    // Changing the stay-on-top style hides and shows the window again; restyling_ stops setVisible
    // from calling FormShow during that.
    QTest::mouseClick(form.ToolButton3(), Qt::LeftButton);
    EXPECT_EQ(IsStayOnTop(form), on_top);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.geometry(), geometry);  // the style, not the place
  }
}

TEST_F(OpenUnitFormTest, EveryShowingPutsTheWindowBackAtTheRightEdge) {
  AddProject();
  const QSize screen = ScreenSize();
  const QRect placed(screen.width() - 150, 100, 150, screen.height() - 100);
  TOpenUnitForm& form = Open();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.frameGeometry(), placed);
  form.hide();
  // While the window is hidden its geometry is changed, and the next showing must replace it.
  form.setGeometry(10, 10, 300, 200);
  Open();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.frameGeometry(), placed);
  // Opening it again while it is shown leaves it where the user put it.
  form.move(40, 50);
  // The window is already visible, so setVisible sees no hidden-to-shown change and FormShow does
  // not run.
  Open();
  EXPECT_EQ(form.pos(), QPoint(40, 50));
}

TEST_F(OpenUnitFormTest, WithoutAProjectTheListIsEmptyAndNoFileIsTouched) {
  AddProject();
  TOpenUnitForm& form = Open();
  ASSERT_EQ(Items(form), kWalked);
  struct {
    const char* label;
    const char* project;
  } const kCases[] = {
      {"no project file name", ""},
      {"no folder", "App.dpr"},
      {"no dot", "C:\\Work\\App"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    services_->SetProjectFileName(c.project);
    ProjectUnits->Add("STALE");
    // The counters are reset for each case so that the opening and the Refresh click below are
    // both shown to do no file I/O at all.
    fs_.reads = fs_.writes = 0;
    TModalScript script;
    EXPECT_NO_THROW(Open());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Items(form), TNames{});
    EXPECT_EQ(ProjectUnits->Count(), 0);
    form.ToolButton1()->click();
    EXPECT_EQ(Items(form), TNames{});
    EXPECT_EQ(fs_.reads, 0);
    EXPECT_EQ(fs_.writes, 0);
    EXPECT_TRUE(script.Windows().empty());
  }
}

TEST_F(OpenUnitFormTest, CommandsArrivingDuringARefreshWaitForItsEnd) {
  // Where the refresh starts, and what arrives while it runs.
  struct {
    const char* label;
    bool from_button;
    bool by_zero_timer;
  } const kCases[] = {
      {"first opening; from the pump", false, false},
      {"Refresh button; from the pump", true, false},
      {"Refresh button; a zero-time timer clicks Refresh", true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TMemFileSystem mem("Z:\\cwd");
    TFileSystemWrapper fs(mem);
    TScopedFileSystem scoped(&fs);
    // Destroying the application clears OpenUnitForm, so each case starts from a new window and a
    // clean refreshing state.
    DestroyApplication();  // a new window for each case
    CreateApplication();
    services_->SetProjectFileName(kProject);
    AddProject(mem);
    mem.AddFile("C:\\Other\\Other.dpr", "program Other;\r\n");
    // The other project has its own cache, so the deferred load fills the list from it without
    // walking.
    mem.AddFile("C:\\Other\\Other.USC", "OTHER\r\n");
    if (c.from_button) {
      mem.AddFile(kCache, "OLD\r\n");
      Open();
    }
    TModalScript script;  // no steps: any error box is an error
    int pumps = 0;
    const TStringList* not_found = nullptr;
    bool not_found_kept = true;
    TPumpHook hook([&] {
      TOpenUnitForm& form = *OpenUnitForm;
      // Records the missing-names list at the first pump; later pumps check that nested commands
      // neither replace nor release it.
      if (pumps++ == 0) not_found = form.NotFoundUnits.get();
      not_found_kept = not_found_kept && form.NotFoundUnits.get() == not_found;
      // The host switches projects: a "project opened" notice and the
      // "&Open unit list" command come in, and the user clicks Refresh.
      services_->SetProjectFileName("C:\\Other\\Other.dpr");
      // In the third case the click instead comes from a zero-time timer that fires inside the
      // pump; it must be ignored just the same.
      if (!c.by_zero_timer) form.ToolButton1()->click();
      OpenUnitList(services_);
      // Both this call and OpenUnitList's load only set load_pending_; the scope exit later queues
      // a single deferred load.
      form.LoadUnitList();
      not_found_kept = not_found_kept && form.NotFoundUnits.get() == not_found;
    });
    const int reads_before = fs.reads;
    if (c.from_button) {
      TOpenUnitForm& form = *OpenUnitForm;
      if (c.by_zero_timer) {
        QTimer::singleShot(0, form.ToolButton1(),
                           [&form] { form.ToolButton1()->click(); });
      }
      form.ToolButton1()->click();
    } else {
      Open();
    }
    TOpenUnitForm& form = *OpenUnitForm;
    EXPECT_GT(pumps, 0);
    EXPECT_NE(not_found, nullptr);
    EXPECT_TRUE(not_found_kept);
    EXPECT_EQ(form.NotFoundUnits, nullptr);
    EXPECT_EQ(form.BaseName, "App");
    EXPECT_EQ(Items(form), kWalked);
    EXPECT_EQ(ProjectUnits->ToVector(), kWalked);
    EXPECT_EQ(Panel(form, 0), "Idle");
    // One walk: each of the four sources read once; one cache written.
    EXPECT_EQ(fs.reads - reads_before, c.from_button ? 4 : 5);
    EXPECT_EQ(fs.writes, 1);
    EXPECT_TRUE(script.Windows().empty());
    EXPECT_TRUE(script.Errors().empty());

    // The last project opened meanwhile is loaded once the walk is over.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.BaseName, "Other");
    EXPECT_EQ(Items(form), TNames{"OTHER"});
    EXPECT_TRUE(script.Windows().empty());
  }
}

// The window with the demo project: a picture for the build's artifacts,
// and for the README when TARNWICK_UPDATE_DOC_IMAGES=1.
TEST(OpenUnitFormScreenshotTest, DemoProject) {
  TTempDriveC drive;
  namespace fs = std::filesystem;
  for (const char* folder : {"demo", "demolib"}) {
    fs::copy(fs::path(TARNWICK_EXAMPLES_DIR) / folder, drive.C() / folder,
             fs::copy_options::recursive);
  }
  // The demo's search path is relative: to the project's folder.
  FileSystem().SetCurrentDir("C:\\demo");
  InitializeParserUnit();
  CreateApplication();
  auto* services = new TTestServices();
  services->SetProjectFileName("C:\\demo\\DEMO.DPR");
  OpenUnitList(services);
  TOpenUnitForm& form = *OpenUnitForm;
  // Fills the count panel so that the picture shows it.
  form.Timer1()->OnTimer();  // as at the timer's first tick
  // A selected row makes the selection visible in the picture.
  form.UnitListBox()->SetItemIndex(2);
  QApplication::processEvents();
  EXPECT_EQ(form.UnitListBox()->Items().Count(), 13);
  // The demo has no cache, so the opening walks the project and writes DEMO.USC into the copied
  // folder.
  EXPECT_TRUE(fs::exists(drive.C() / "demo" / "DEMO.USC"));
  const QImage image = form.grab().toImage();
  EXPECT_EQ(image.size(), form.size());
  EXPECT_EQ(form.frameGeometry().width(), 150);

  SaveScreenshot(image, "ouunits.png");
  DestroyApplication();
  services->Release();
  FinalizeParserUnit();
}

}  // namespace
}  // namespace tarnwick
