// The IDE program's classes with the real add-in library loaded, on the
// offscreen platform: the add-in's notices and the IDE's questions are
// answered through Qt as a user would.
#include "ide/ide.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "ide/editor_tabs.h"
#include "ide/host_services.h"
#include "ide/main_window.h"
#include "ide/messages_pane.h"
#include "ide/source_editor.h"
#include "platform/file_system.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_drive_c.h"
#include "ui/testing/modal_script.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using TLines = std::vector<std::string>;

// Reads the whole file in binary mode, so CR LF pairs and bytes of several-byte characters come
// back exactly as stored. A file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The Windows form of a host path on drive Z:.
std::string OnDriveZ(const fs::path& host) {
  // Builds the Windows name that the services report and match. For example, the host path
  // /tmp/d/DEMO.DPR becomes Z:\tmp\d\DEMO.DPR. Only the slashes change; letter case is kept.
  std::string text = "Z:" + host.string();
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

// Works for a QMenuBar as well as a QMenu, since both are widgets holding actions. Separators come
// out as "-" so that a whole menu compares as one list.
QStringList MenuTexts(const QWidget& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions()) {
    texts << (action->isSeparator() ? "-" : action->text());
  }
  return texts;
}

// A visible top-level window captioned `caption`, or null.
QWidget* WindowCaptioned(const QString& caption) {
  // Only visible windows count. After a dialog closes, this gives null, which is how the Replace
  // dialog is shown to have gone.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->windowTitle() == caption) return window;
  }
  return nullptr;
}

// The demo project, copied into a temporary drive; the IDE with the real
// add-in started, its load notice answered.
class IdeWithAddIn : public ::testing::Test {
 protected:
  // The examples are copied into the temporary drive so that the edits and saves of the tests
  // never touch the shared copy.
  void SetUp() override {
    fs::copy(TARNWICK_EXAMPLES_DIR, drive_.Root() / "examples",
             fs::copy_options::recursive);
    demo_ = drive_.Root() / "examples" / "demo";
    // The answer is queued before Start because the notice is modal and shows while Start loads
    // the add-in; without it, Start would wait for a user.
    script_.Answer("OK");  // "Registering..."
    ASSERT_TRUE(ide_.Start(TARNWICK_ADDIN));
    ASSERT_EQ(script_.Seen(), TLines{"Registering..."});
  }
  void TearDown() override {
    // Tests that close the main window have already unloaded the add-in. The unload notice is
    // answered only when it will still show.
    if (ide_.AddIn().Loaded()) {
      script_.Answer("OK");  // "Unregistering..."
      ide_.UnloadAddIn();
    }
    // Runs after every test, including those that closed the window, so whatever the script
    // recorded as errors must be empty each time.
    EXPECT_TRUE(script_.Errors().empty())
        << ::testing::PrintToString(script_.Errors());
  }

  TIdeMainWindow& Window() { return ide_.MainWindow(); }
  TEditorTabs& Tabs() { return Window().Tabs(); }
  QString Demo(const char* name) {
    return QString::fromStdString((demo_ / name).string());
  }

  // Members are destroyed in reverse order, so ide_ goes first. The add-in unloads while the
  // script can still answer and the copied drive still exists.
  TTempDriveC drive_;
  fs::path demo_;
  TModalScript script_;
  TIde ide_;
};

// The IDE has ten menus of its own, as IdeWithoutAddIn counts. The add-in's one makes eleven and
// sits at index 9, just before Help at index 10.
TEST_F(IdeWithAddIn, TheAddInsMenuLandsAtIndexNineBeforeHelp) {
  const QList<QAction*> bar = Window().menuBar()->actions();
  ASSERT_EQ(bar.size(), 11);
  EXPECT_EQ(
      MenuTexts(*Window().menuBar()),
      (QStringList{"&File", "Ed&it", "&Search", "&View", "&Project", "&Run",
                   "&Block", "&Window", "&Tools", "D&EZAVEDO", "&Help"}));
  ASSERT_NE(bar[9]->menu(), nullptr);
  EXPECT_EQ(
      MenuTexts(*bar[9]->menu()),
      (QStringList{"&Open unit list", "Global &Find", "Global Find &Replace",
                   "&Directory list", "-", "&About..."}));
  // Every menu of the IDE's own has commands.
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}) {
    EXPECT_FALSE(bar[i]->menu()->actions().isEmpty()) << i;
  }
  // After the load, the add-in has registered exactly one notifier and one expert.
  EXPECT_EQ(ide_.Services().Notifiers().size(), 1u);
  EXPECT_EQ(ide_.AddIn().Experts().size(), 1u);
}

// Opening the project also makes its folder the current directory and tells the add-in, whose unit
// list then shows.
TEST_F(IdeWithAddIn, OpeningAProjectShowsTheUnitListAtTheRightEdge) {
  ASSERT_TRUE(ide_.OpenProject(Demo("DEMO.DPR")));
  EXPECT_EQ(fs::current_path(), demo_);
  EXPECT_EQ(ide_.Services().GetProjectFileName(), OnDriveZ(demo_ / "DEMO.DPR"));
  QWidget* units = WindowCaptioned("DEMO");
  ASSERT_NE(units, nullptr);
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const QRect frame = units->frameGeometry();
  // Start leaves 150 at the right edge. On a screen 1024 wide, the main window is 874 wide and the
  // list spans 874 to 1023, from y 100 down to the last row.
  EXPECT_EQ(frame.width(), 150);
  EXPECT_EQ(frame.right(), screen.width() - 1);
  EXPECT_EQ(frame.top(), 100);
  EXPECT_EQ(frame.bottom(), screen.height() - 1);
  // The add-in's windows belong to the IDE's main window.
  EXPECT_EQ(units->parentWidget(), &Window());

  // A double-click on MAIN, the tenth unit, opens it in a tab.
  auto* list = units->findChild<QAbstractScrollArea*>("UnitListBox");
  ASSERT_NE(list, nullptr);
  // The height of the list's rows comes from a property the list exposes; with it, the click can
  // aim at a given row.
  const int row_height = list->property("ItemHeight").toInt();
  ASSERT_GT(row_height, 0);
  // Rows count from 0, so the tenth row starts at 9 row heights. With rows 16 high the click lands
  // at y 152, its middle.
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                     QPoint(10, 9 * row_height + row_height / 2));
  ASSERT_NE(Tabs().Current(), nullptr);
  EXPECT_EQ(Tabs().Current()->HostPath(), Demo("Main.pas"));
  // An empty messages pane shows that the double-click raised no error on the way.
  EXPECT_TRUE(Window().Messages().Text().isEmpty())
      << Window().Messages().Text().toStdString();
}

TEST_F(IdeWithAddIn, ModulesAreFoundByTheirWindowsNameInAnyLetterCase) {
  ASSERT_TRUE(ide_.OpenProject(Demo("DEMO.DPR")));
  THostServices& services = ide_.Services();
  const std::string storage = OnDriveZ(demo_ / "STORAGE.PAS");
  // FindModule looks only among the open tabs, so the unit is not found until it is opened.
  EXPECT_EQ(services.FindModule(storage), nullptr);
  // The upper-case Windows name still maps to the host file Storage.pas.
  EXPECT_TRUE(services.OpenSourceFile(storage));
  EXPECT_EQ(Tabs().Current()->HostPath(), Demo("Storage.pas"));
  // The same tab is found under the lower-case name, since names are matched ignoring letter case.
  TIdeModule* module = services.FindModule(OnDriveZ(demo_ / "storage.pas"));
  ASSERT_NE(module, nullptr);
  // Another tab in front; the module brings its own back.
  Tabs().setCurrentIndex(0);
  EXPECT_TRUE(module->BringSourceToFront());
  EXPECT_EQ(Tabs().Current()->HostPath(), Demo("Storage.pas"));
  // The module was returned with a reference for the caller; it is released here once it is no
  // longer used.
  TInterface::Free(module);
  // Opening it again opens no second tab.
  const int tabs = Tabs().count();
  // The tab's Windows name already matches, so OpenSourceFile brings that tab to the front instead
  // of adding one.
  EXPECT_TRUE(services.OpenSourceFile(storage));
  EXPECT_EQ(Tabs().count(), tabs);
}

// What the add-in's find and replace do, in their order, on a UTF-8 file
// with CR LF line ends and characters of several bytes before the place.
TEST_F(IdeWithAddIn, ShowingAndReplacingAnOccurrenceAsTheAddInDoes) {
  const fs::path unit = demo_ / "Notes.pas";
  std::ofstream(unit, std::ios::binary)
      << "unit Notes;\r\n// \xC3\xA9t\xC3\xA9 \xE2\x82\xAC "
         "FileName\r\nend.\r\n";
  THostServices& services = ide_.Services();
  const std::string name = OnDriveZ(unit);
  // The search found "FileName" on line 2 at byte column 14 (1-based).
  TIdeModule* module = services.FindModule(name);
  // This follows the add-in's order: look for the module first, and open the file only when it is
  // not in a tab yet.
  if (!module) {
    services.OpenSourceFile(name);
    module = services.FindModule(name);
  }
  ASSERT_NE(module, nullptr);
  TIdeEditor* editor = module->GetEditor();
  EXPECT_TRUE(module->BringSourceToFront());
  TIdeEditView* view = editor->GetEditView(0);
  EXPECT_TRUE(view->SetViewPos(1, {1, 2}));
  EXPECT_TRUE(view->SetViewPos(0, {14, 2}));
  // The check reads the editor's own cursor, so it proves the byte column was turned into the
  // right character position.
  const QTextCursor cursor = Tabs().Current()->textCursor();
  EXPECT_EQ(cursor.block().text().mid(cursor.positionInBlock()), "FileName");

  // Column 13 is the byte position just before the occurrence. The writer copies the text up to
  // it, drops the 8 bytes of FileName, and writes Path in their place.
  const int32_t offset = view->CharPosToOffset({13, 2});
  TIdeEditWriter* writer = editor->NewUndoableWriter();
  EXPECT_TRUE(writer->CopyUpTo(offset));
  EXPECT_TRUE(writer->DeleteUpTo(offset + 8));
  EXPECT_TRUE(writer->InsertText("Path"));
  // The writer is released first, then the view, the editor and the module, each of which holds a
  // reference for the test.
  TInterface::Free(writer);
  for (TInterface* held :
       std::initializer_list<TInterface*>{view, editor, module}) {
    TInterface::Free(held);
  }
  // The star marks the tab as modified. A single undo clears it, so the whole write counts as one
  // undo step.
  EXPECT_EQ(Tabs().tabText(Tabs().currentIndex()), "Notes.pas*");
  Tabs().Current()->undo();
  EXPECT_EQ(Tabs().tabText(Tabs().currentIndex()), "Notes.pas");
  Tabs().Current()->redo();
  // The saved bytes keep the CR LF ends and the several-byte characters; only the occurrence
  // changed.
  ASSERT_TRUE(Tabs().SaveEditor(*Tabs().Current()));
  EXPECT_EQ(
      ReadBytes(unit),
      "unit Notes;\r\n// \xC3\xA9t\xC3\xA9 \xE2\x82\xAC Path\r\nend.\r\n");
}

// The add-in's own commands on a file with characters of several bytes
// before each occurrence: the find puts the cursor on it, the replace edits
// exactly it, each replacement is one undo step, and the file saves as
// edited.
TEST_F(IdeWithAddIn, GlobalFindAndReplaceThroughTheAddInsDialogs) {
  const fs::path project = drive_.Root() / "notes";
  fs::create_directories(project);
  std::ofstream(project / "App.dpr", std::ios::binary)
      << "program App;\r\nuses Notes;\r\n";
  std::ofstream(project / "Notes.pas", std::ios::binary)
      << "unit Notes;\r\n// \xC3\xA9t\xC3\xA9 \xE2\x82\xAC FileName\r\n"
         "{ \xC3\xBC } FILENAME := 1;\r\nend.\r\n";
  ASSERT_TRUE(
      ide_.OpenProject(QString::fromStdString((project / "App.dpr").string())));
  ASSERT_NE(WindowCaptioned("App"), nullptr);
  QMenuBar& bar = *Window().menuBar();

  // The actions are found by object name. The one named GF is shown by the next line to open the
  // window captioned Find.
  bar.findChild<QAction*>("GF")->trigger();
  QWidget* find = WindowCaptioned("Find");
  ASSERT_NE(find, nullptr);
  find->findChild<QLineEdit*>("FindEdit")->setText("filename");
  // The search for "filename" is given in lower case and still stops on FileName, the first
  // occurrence.
  find->findChild<QAbstractButton*>("FindNextButton")->click();
  ASSERT_NE(Tabs().Current(), nullptr);
  EXPECT_EQ(Tabs().Current()->HostPath(),
            QString::fromStdString((project / "Notes.pas").string()));
  QTextCursor cursor = Tabs().Current()->textCursor();
  EXPECT_EQ(cursor.block().text().mid(cursor.positionInBlock()), "FileName");

  bar.findChild<QAction*>("GFR")->trigger();
  QWidget* replace = WindowCaptioned("Replace");
  ASSERT_NE(replace, nullptr);
  replace->findChild<QLineEdit*>("FindEdit")->setText("filename");
  replace->findChild<QLineEdit*>("ReplaceEdit")->setText("Path");
  // Replace All changes both occurrences and closes its dialog, which the next check confirms.
  replace->findChild<QAbstractButton*>("ReplaceAllButton")->click();
  EXPECT_EQ(WindowCaptioned("Replace"), nullptr);
  TSourceEditor& editor = *Tabs().Current();
  EXPECT_EQ(editor.Bytes(),
            "unit Notes;\r\n// \xC3\xA9t\xC3\xA9 \xE2\x82\xAC Path\r\n"
            "{ \xC3\xBC } Path := 1;\r\nend.\r\n");
  editor.undo();
  ASSERT_TRUE(Tabs().SaveEditor(editor));
  EXPECT_EQ(ReadBytes(project / "Notes.pas"),
            "unit Notes;\r\n// \xC3\xA9t\xC3\xA9 \xE2\x82\xAC Path\r\n"
            "{ \xC3\xBC } FILENAME := 1;\r\nend.\r\n");
  EXPECT_TRUE(Window().Messages().Text().isEmpty())
      << Window().Messages().Text().toStdString();
}

TEST_F(IdeWithAddIn, TheAddInsCommandsRunFromItsMenu) {
  ASSERT_TRUE(ide_.OpenProject(Demo("DEMO.DPR")));
  QWidget* units = WindowCaptioned("DEMO");
  ASSERT_NE(units, nullptr);
  // Hiding the list is undone by the OUL action, which shows this same window again rather than
  // making a new one.
  units->hide();
  QAction* open_units = Window().menuBar()->findChild<QAction*>("OUL");
  ASSERT_NE(open_units, nullptr);
  open_units->trigger();
  EXPECT_EQ(WindowCaptioned("DEMO"), units);

  script_.Answer("OK");
  // The About window comes from the add-in, so its answer is queued before the trigger.
  Window().menuBar()->findChild<QAction*>("ABOUT")->trigger();
  EXPECT_EQ(script_.Seen(), (TLines{"Registering...", "About"}));
}

TEST_F(IdeWithAddIn, AReportedErrorIsShownAsItIsAndTheIdeGoesOn) {
  // Markup, percent signs with format letters, and a backslash must reach both the modal window
  // and the messages pane character for character.
  const std::string message = "<b>50%</b> %s %d \\ Cannot open file X";
  script_.Answer("OK");
  ide_.Services().ReportError(message);
  // The first window is the load notice, so the report is the second.
  ASSERT_EQ(script_.Windows().size(), 2u);
  EXPECT_EQ(script_.Windows()[1].text, message);
  EXPECT_TRUE(
      Window().Messages().Text().contains(QString::fromStdString(message)));
  EXPECT_TRUE(Window().isVisible());
  EXPECT_TRUE(ide_.AddIn().Loaded());
}

TEST_F(IdeWithAddIn, ExitTerminatesTheAddInBeforeItsUnloadNotice) {
  QStringList menus_at_notice;
  // 99 cannot be a real count, so the checks fail if the callback never ran.
  size_t notifiers_at_notice = 99;
  // The callback runs on the next modal window, which is the unload notice. The state it records
  // shows what the termination and release already did.
  script_.Do([&](QWidget& notice) {
    menus_at_notice = MenuTexts(*Window().menuBar());
    notifiers_at_notice = ide_.Services().Notifiers().size();
    notice.close();
  });
  EXPECT_TRUE(Window().close());
  EXPECT_EQ(script_.Seen(), (TLines{"Registering...", "Unregistering..."}));
  EXPECT_FALSE(menus_at_notice.contains("D&EZAVEDO"));
  EXPECT_EQ(menus_at_notice.size(), 10);
  // The termination removed the add-in's menu and the notifiers were released before dlclose
  // showed its notice.
  EXPECT_EQ(notifiers_at_notice, 0u);
  EXPECT_FALSE(ide_.AddIn().Loaded());
  // Only the reference TIde holds for the program's life is left after the add-in let go of its
  // own.
  EXPECT_EQ(ide_.Services().References(), 1);
}

// The add-in pumps messages in long operations; an exit asked for from
// there waits until the add-in's code has returned.
TEST_F(IdeWithAddIn, AnExitFromInsideTheAddInWaitsForItToReturn) {
  bool closed_at_once = true;
  script_.Do([&](QWidget& about) {
    // This close is asked for while the add-in's About call is still running, so it is put off and
    // returns false.
    closed_at_once = Window().close();
    about.close();
  });
  Window().menuBar()->findChild<QAction*>("ABOUT")->trigger();
  EXPECT_FALSE(closed_at_once);
  EXPECT_TRUE(ide_.AddIn().Loaded());
  script_.Answer("OK");  // "Unregistering..."
  // The put-off close happens once the add-in's code returns. Events are pumped for up to 10
  // seconds until the window hides.
  QDeadlineTimer deadline(10000);
  while (Window().isVisible() && !deadline.hasExpired()) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_FALSE(Window().isVisible());
  EXPECT_FALSE(ide_.AddIn().Loaded());
  EXPECT_EQ(script_.Seen(),
            (TLines{"Registering...", "About", "Unregistering..."}));
}

TEST_F(IdeWithAddIn, ExitAsksToSaveAndCancelKeepsEverything) {
  ASSERT_TRUE(ide_.OpenProject(Demo("DEMO.DPR")));
  const std::string before = ReadBytes(demo_ / "DEMO.DPR");
  Tabs().Current()->insertPlainText("{ edited }");
  // Cancel on the save question keeps the window open, the add-in loaded and the edit unsaved.
  script_.Answer("Cancel");
  EXPECT_FALSE(Window().close());
  EXPECT_TRUE(ide_.AddIn().Loaded());
  EXPECT_EQ(Tabs().tabText(0), "DEMO.DPR*");

  script_.Answer("Yes").Answer("OK");  // save, then "Unregistering..."
  EXPECT_TRUE(Window().close());
  // The edit was inserted at the cursor, still at the start of the file, so the saved bytes are
  // the edit followed by the old text.
  EXPECT_EQ(ReadBytes(demo_ / "DEMO.DPR"), "{ edited }" + before);
  EXPECT_FALSE(ide_.AddIn().Loaded());
}

TEST_F(IdeWithAddIn, ABadProjectIsRefusedWithItsReasonAndNothingIsLost) {
  ASSERT_TRUE(ide_.OpenProject(Demo("DEMO.DPR")));
  Tabs().Current()->insertPlainText("{ unsaved }");
  // The literal is split so that the hex escape ends after 7F; otherwise the letters after it
  // would be read as more hex digits. The length 6 keeps the two zero bytes, which the const char*
  // constructor would stop at.
  std::ofstream(drive_.Root() / "BIN.DPR", std::ios::binary) << std::string(
      "\x7F"
      "ELF\0\0",
      6);
  fs::create_directory(drive_.Root() / "DIR.DPR");
  ASSERT_EQ(mkfifo((drive_.Root() / "FIFO.DPR").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", drive_.Root() / "ZERO.DPR");
  struct Case {
    const char* label;
    std::string file;
    std::string reason;
  };
  std::vector<Case> cases = {
      {"missing", "NONE.DPR", "no such file"},
      {"binary", "BIN.DPR", "it is not a text file"},
      {"a folder", "DIR.DPR", "it is a folder"},
      // Special files would hang the IDE: one never opens, one never ends.
      {"a FIFO", "FIFO.DPR", "it is not a regular file"},
      {"a device", "ZERO.DPR", "it is not a regular file"},
  };
  // Root can read a file with no permissions, so this case only holds for other users.
  if (geteuid() != 0) {  // root reads every file
    std::ofstream(drive_.Root() / "LOCKED.DPR") << "program Locked;\n";
    fs::permissions(drive_.Root() / "LOCKED.DPR", fs::perms::none);
    cases.push_back({"unreadable", "LOCKED.DPR", "Permission denied"});
  }
  // After each refusal, the project, the current folder, the single tab and its unsaved edit must
  // all be as they were before.
  for (const Case& c : cases) {
    const std::string path = (drive_.Root() / c.file).string();
    script_.Answer("OK");
    EXPECT_FALSE(ide_.OpenProject(QString::fromStdString(path))) << c.label;
    EXPECT_EQ(script_.Windows().back().text,
              "Cannot open project \"" + path + "\": " + c.reason + ".")
        << c.label;
    EXPECT_EQ(ide_.Services().GetProjectFileName(),
              OnDriveZ(demo_ / "DEMO.DPR"))
        << c.label;
    EXPECT_EQ(fs::current_path(), demo_) << c.label;
    EXPECT_EQ(Tabs().count(), 1) << c.label;
    EXPECT_TRUE(Tabs().Current()->IsModified()) << c.label;
  }
  // No discards the unsaved edit so that the window can close, and OK answers the unload notice.
  script_.Answer("No").Answer("OK");  // the unsaved edit, "Unregistering..."
  EXPECT_TRUE(Window().close());
}

// Run compiles the project with Free Pascal and runs it, the output in the
// messages pane; without fpc the pane says so. The compiler is a script
// that writes the program beside the project, so that both ways run on
// every machine, whatever is installed.
TEST(IdeRun, CompilesAndRunsTheProgramOrSaysTheCompilerIsMissing) {
  struct Case {
    const char* label;
    bool with_compiler;
    const char* want;
  };
  const Case cases[] = {
      {"compiler on the PATH", true, "Hello from Pascal"},
      {"no compiler", false, "was not found on the PATH"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh drive and a fresh IDE, so the two ways share nothing.
    TTempDriveC drive;
    const fs::path project = drive.Root() / "Hello.dpr";
    std::ofstream(project)
        << "program Hello;\nbegin\n  WriteLn('Hello from Pascal');\nend.\n";
    const fs::path bin = drive.Root() / "bin";
    fs::create_directories(bin);
    // The loop leaves the last argument in last, and ${last%.*} drops the extension. For
    // /x/Hello.dpr, the script writes /x/Hello, a shell program that prints the text.
    if (c.with_compiler) {
      // Its last argument is the project's file; the program is its name
      // without the extension, in the folder the compiler runs in.
      std::ofstream(bin / "fpc")
          << "#!/bin/sh\nfor last; do :; done\nprogram=${last%.*}\n"
             "printf '#!/bin/sh\\necho \"Hello from Pascal\"\\n' > "
             "\"$program\"\n/bin/chmod +x \"$program\"\n";
      // owner_all includes execute, which the IDE needs to run the script as fpc.
      fs::permissions(bin / "fpc", fs::perms::owner_all);
    }
    // Without the script, nothing else: an installed fpc must not be found.
    const std::string search =
        c.with_compiler ? bin.string() + ":/usr/bin:/bin" : bin.string();
    const TScopedEnv path("PATH", search.c_str());
    TIde ide;
    // No add-in is loaded, so there is no notice to answer.
    ide.Start("");
    ASSERT_TRUE(ide.OpenProject(QString::fromStdString(project.string())))
        << c.label;
    QAction* run = nullptr;
    for (QAction* action :
         ide.MainWindow().menuBar()->findChild<QMenu*>("RunMenu")->actions()) {
      if (action->text() == "&Run") run = action;
    }
    ASSERT_NE(run, nullptr);
    run->trigger();
    // Compiling and running go on while events are pumped. The loop waits up to 60 seconds for the
    // expected text to reach the pane.
    QDeadlineTimer deadline(60000);
    while (!ide.MainWindow().Messages().Text().contains(c.want) &&
           !deadline.hasExpired()) {
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_TRUE(ide.MainWindow().Messages().Text().contains(c.want))
        << c.label << ": " << ide.MainWindow().Messages().Text().toStdString();
    // Nothing was edited, so the close asks no question and succeeds.
    EXPECT_TRUE(ide.MainWindow().close()) << c.label;
  }
}

// Without a usable add-in the IDE says why and runs on.
TEST(IdeWithoutAddIn, AMissingOrBrokenLibraryIsReportedAndTheIdeRuns) {
  TTempDriveC drive;
  const fs::path text_file = drive.Root() / "not-a-library.so";
  std::ofstream(text_file) << "just text\n";
  struct Case {
    const char* label;
    std::string path;
    std::string reason_start;
  };
  const Case cases[] = {
      {"missing", (drive.Root() / "none.so").string(),
       "Cannot load the add-in library "},
      {"not a library", text_file.string(), "Cannot load the add-in library "},
      {"no entry point", TARNWICK_DELPHIMM, "Cannot load the add-in library "},
  };
  for (const Case& c : cases) {
    TModalScript script;
    script.Answer("OK");
    TIde ide;
    EXPECT_FALSE(ide.Start(c.path)) << c.label;
    ASSERT_EQ(script.Windows().size(), 1u) << c.label;
    const std::string text = script.Windows()[0].text;
    // rfind from position 0 is a starts-with test. The message must begin with the reason, the
    // path and ": ".
    EXPECT_EQ(text.rfind(c.reason_start + c.path + ": ", 0), 0u)
        << c.label << ": " << text;
    EXPECT_NE(text.find("The IDE goes on without the add-in."),
              std::string::npos)
        << c.label;
    EXPECT_FALSE(ide.AddIn().Loaded()) << c.label;
    // Ten menus only: a failed load leaves the menu bar without the add-in's menu.
    EXPECT_EQ(ide.MainWindow().menuBar()->actions().size(), 10) << c.label;
    EXPECT_TRUE(ide.MainWindow().isVisible()) << c.label;
    EXPECT_TRUE(ide.MainWindow().close()) << c.label;
  }
  // This library loads but lacks the entry point, so its message names the missing symbol after
  // the common start checked above.
  const std::string no_entry = "it has no entry point INITEXPERT0017.";
  TModalScript script;
  script.Answer("OK");
  TIde ide;
  ide.Start(TARNWICK_DELPHIMM);
  EXPECT_NE(script.Windows()[0].text.find(no_entry), std::string::npos);
}

}  // namespace
}  // namespace tarnwick
