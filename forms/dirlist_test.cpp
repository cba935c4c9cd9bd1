#include "forms/dirlist.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "parser/resolve.h"
#include "platform/testing/temp_drive_c.h"
#include "platform/testing/unprivileged.h"
#include "ui/application.h"
#include "ui/list_box.h"
#include "ui/open_dialog.h"
#include "ui/panel.h"
#include "ui/splitter.h"
#include "ui/testing/file_dialog_script.h"
#include "ui/testing/modal_script.h"
#include "ui/testing/screenshot.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using TEntries = std::vector<std::string>;
using TCaptions = std::vector<std::string>;

constexpr char kCaption[] = "Directory list...";
constexpr char kCannotOpen[] = "Cannot open file C:\\WINDOWS\\DIRLIST.TDL";
constexpr char kCannotCreate[] = "Cannot create file C:\\WINDOWS\\DIRLIST.TDL";

QString Q(const fs::path& path) { return QString::fromStdString(path); }

TEntries Entries(const TDirListForm& form) {
  return form.ListBox1()->Items().ToVector();
}

QPoint ItemCentre(TListBox& list, int row) {
  return list.visualRect(list.model()->index(row, 0)).center();
}

void ClickItem(TListBox& list, int row) {
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, ItemCentre(list, row));
}

// A double-click on item `row`, or below the items when `row` is -1.
void DoubleClick(TListBox& list, int row) {
  const QPoint at = row >= 0 ? ItemCentre(list, row)
                             : QPoint(5, list.viewport()->height() - 5);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
}

// A script step on the directory list dialog itself.
TModalScript& OnForm(TModalScript& script,
                     std::function<void(TDirListForm&)> action) {
  return script.Do([action](QWidget& window) {
    auto* form = qobject_cast<TDirListForm*>(&window);
    if (form == nullptr) {
      ADD_FAILURE() << "expected the dialog, met \""
                    << window.windowTitle().toStdString() << "\"";
      return;
    }
    action(*form);
  });
}

TModalScript& CloseBox(TModalScript& script) {
  return script.Do([](QWidget& window) { window.close(); });
}

class DirListFormTest : public testing::Test {
 protected:
  void SetUp() override { CreateApplication(); }
  void TearDown() override { DestroyApplication(); }

  fs::path ListFile() const { return drive_.C() / "WINDOWS" / "DIRLIST.TDL"; }

  void WriteListFile(const std::string& bytes) const {
    std::ofstream(ListFile(), std::ios::binary) << bytes;
  }

  // The file's bytes, or nothing when there is no such file.
  std::optional<std::string> ReadListFile() const {
    std::ifstream in(ListFile(), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // Makes an empty file, and its folders, on drive C:.
  fs::path MakeFile(const fs::path& relative) const {
    const fs::path path = drive_.C() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path).put('x');
    return path;
  }

  TTempDriveC drive_;
  TScopedSettingsFolder settings_{Q(drive_.Root() / "settings")};
};

struct TPlace {
  const char* name;
  QRect geometry;
  const char* parent;
};

// The form description's fixed sizes: Panel2 at the bottom of the form,
// Panel4 at the bottom of Panel1, Panel3 at its right with the splitter
// left of it. The buttons are placed by their own coordinates.
constexpr int kPanel2Height = 41;
constexpr int kPanel4Height = 36;
constexpr int kPanel3Width = 89;
constexpr int kSplitterWidth = 3;

// Where everything sits in a client area of `client`, by the aligning
// rules: Panel1 fills what Panel2 leaves; inside Panel1's border and
// bevels (its contents margins) Panel4, Panel3 and the splitter take their
// sizes and the list fills the rest; the label fills Panel4 inside its
// bevel. A layout that drifts from the panels' margins, or a fixed size
// that does not hold, moves something.
std::vector<TPlace> Places(const TDirListForm& form, QSize client) {
  const QRect panel1(0, 0, client.width(), client.height() - kPanel2Height);
  const QRect panel2(0, panel1.bottom() + 1, client.width(), kPanel2Height);
  const QRect inside = QRect(QPoint(0, 0), panel1.size())
                           .marginsRemoved(form.Panel1()->contentsMargins());
  const int row_height = inside.height() - kPanel4Height;
  const QRect panel4(inside.left(), inside.top() + row_height, inside.width(),
                     kPanel4Height);
  const QRect panel3(inside.right() + 1 - kPanel3Width, inside.top(),
                     kPanel3Width, row_height);
  const QRect splitter(panel3.left() - kSplitterWidth, inside.top(),
                       kSplitterWidth, row_height);
  const QRect list(inside.left(), inside.top(), splitter.left() - inside.left(),
                   row_height);
  const QRect label = QRect(QPoint(0, 0), panel4.size())
                          .marginsRemoved(form.Panel4()->contentsMargins());
  return {
      {"Panel1", panel1, "TDirListForm"},
      {"Panel2", panel2, "TDirListForm"},
      {"ListBox1", list, "Panel1"},
      {"Panel3", panel3, "Panel1"},
      {"Splitter1", splitter, "Panel1"},
      {"Panel4", panel4, "Panel1"},
      {"Label1", label, "Panel4"},
      // Placed by coordinates in their panels, whatever the size.
      {"Button1", QRect(8, 8, 75, 25), "Panel3"},
      {"Button2", QRect(8, 40, 75, 25), "Panel3"},
      {"Button3", QRect(320, 8, 75, 25), "Panel2"},
  };
}

void ExpectPlaces(TDirListForm& form, QSize client) {
  form.resize(client);
  form.layout()->activate();
  form.Panel1()->layout()->activate();
  for (const TPlace& p : Places(form, client)) {
    SCOPED_TRACE(p.name);
    const auto* widget = form.findChild<QWidget*>(p.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), p.geometry);
    EXPECT_EQ(widget->parentWidget()->objectName(), p.parent);
  }
}

TEST_F(DirListFormTest, ComponentsSitWhereTheFormDescriptionPutsThem) {
  WriteListFile("");
  TDirListForm form;
  EXPECT_TRUE(form.Button2()->isEnabled());  // as built, before any event
  form.show();
  EXPECT_EQ(form.windowTitle(), kCaption);
  // The designed place and size include the window's frame.
  EXPECT_EQ(form.frameGeometry(), QRect(462, 109, 417, 376));
  // The components sit as designed for a client area of the designed size.
  ExpectPlaces(form, QSize(417, 376));
  // The border of 8 around the list, as designed.
  EXPECT_EQ(form.ListBox1()->geometry().topLeft(), QPoint(8, 8));
}

TEST_F(DirListFormTest, CaptionsSettingsAndNoDefaultButton) {
  TDirListForm form;
  struct {
    QPushButton* button;
    const char* caption;
  } const kButtons[] = {{form.Button1(), "&Add"},
                        {form.Button2(), "&Remove"},
                        {form.Button3(), "&Close"}};
  for (const auto& b : kButtons) {
    SCOPED_TRACE(b.caption);
    EXPECT_EQ(b.button->text(), b.caption);
    EXPECT_FALSE(b.button->isDefault());
    EXPECT_FALSE(b.button->autoDefault());
  }
  EXPECT_EQ(form.Label1()->text(),
            "Add and remove directory entries, and doubleclick on the "
            "directory you wish to change to...");
  EXPECT_TRUE(form.Label1()->wordWrap());
  EXPECT_EQ(form.Label1()->alignment(), Qt::AlignLeft | Qt::AlignTop);
  EXPECT_EQ(form.ListBox1()->ItemHeight(), 13);
  EXPECT_FALSE(form.ListBox1()->Sorted());
  EXPECT_EQ(form.ListBox1()->selectionMode(),
            QAbstractItemView::SingleSelection);
  EXPECT_EQ(form.Splitter1()->width(), 3);
  EXPECT_EQ(form.font().family(), "MS Sans Serif");
  EXPECT_EQ(form.font().pixelSize(), 11);
  EXPECT_NE(form.minimumSize(), form.maximumSize());  // a sizeable border

  struct {
    const char* name;
    TPanel* panel;
    TPanel::TBevel outer, inner;
    int border;
  } const kPanels[] = {
      {"Panel1", form.Panel1(), TPanel::kNone, TPanel::kNone, 8},
      {"Panel2", form.Panel2(), TPanel::kNone, TPanel::kNone, 8},
      {"Panel3", form.Panel3(), TPanel::kLowered, TPanel::kNone, 0},
      {"Panel4", form.Panel4(), TPanel::kNone, TPanel::kLowered, 0},
  };
  for (const auto& p : kPanels) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(p.panel->BevelOuter(), p.outer);
    EXPECT_EQ(p.panel->BevelInner(), p.inner);
    EXPECT_EQ(p.panel->BorderWidth(), p.border);
  }
}

// Sizeable: the list takes what the window gains; the panels keep their
// edges and sizes, and the buttons their places.
TEST_F(DirListFormTest, ResizingGrowsOnlyTheList) {
  WriteListFile("");
  TDirListForm form;
  form.show();
  ExpectPlaces(form, QSize(517, 426));
  EXPECT_EQ(form.ListBox1()->size(), QSize(409, 333));  // 100 by 50 more
}

TEST_F(DirListFormTest, FirstShowingWithoutTheFileThenAddAndClose) {
  const fs::path file = MakeFile("Work/Units/Main.pas");
  TModalScript script;
  TEntries on_open, before_close;
  script.Answer("OK");
  OnForm(script, [&](TDirListForm& form) { on_open = Entries(form); });
  script.Answer("Add");
  ChooseFile(script, Q(file));
  OnForm(script, [&](TDirListForm& form) { before_close = Entries(form); });
  script.Answer("Close");

  ShowDirListForm();
  ASSERT_GE(script.Windows().size(), 1u);
  EXPECT_EQ(script.Windows()[0].caption, "Error");
  EXPECT_EQ(script.Windows()[0].text, kCannotOpen);
  EXPECT_EQ(on_open, TEntries{});
  EXPECT_EQ(before_close, TEntries{"C:\\Work\\Units\\"});
  EXPECT_EQ(ReadListFile(), "C:\\Work\\Units\\\r\n");
  EXPECT_TRUE(script.Errors().empty());
  EXPECT_EQ(script.Remaining(), 0);
  EXPECT_FALSE(DirListForm->isVisible());
}

TEST_F(DirListFormTest, AddingAListedDirectoryAgainGivesTwoEntries) {
  const fs::path file = MakeFile("Work/Main.pas");
  WriteListFile("C:\\Work\\\r\n");
  TModalScript script;
  script.Answer("Add");
  ChooseFile(script, Q(file));
  script.Answer("Close");
  ShowDirListForm();
  EXPECT_EQ(ReadListFile(), "C:\\Work\\\r\nC:\\Work\\\r\n");
  EXPECT_TRUE(script.Errors().empty());
}

TEST_F(DirListFormTest, CancellingTheFileDialogAddsNothing) {
  WriteListFile("C:\\Work\\\r\n");
  TModalScript script;
  TEntries after;
  script.Answer("Add").Answer("Cancel");
  OnForm(script, [&](TDirListForm& form) { after = Entries(form); });
  CloseBox(script);
  ShowDirListForm();
  EXPECT_EQ(after, TEntries{"C:\\Work\\"});
  EXPECT_TRUE(script.Errors().empty());
}

// Nothing sorts the entries; a line ends at CR, LF or CR LF, and entries
// typed by hand are taken as they are. Close writes CR LF after each.
TEST_F(DirListFormTest, EntriesKeepTheFilesOrder) {
  WriteListFile("Z:\\zeta\\\nC:\\alpha\\\rc:\\Mixed Case\r\nD:\\no slash");
  TModalScript script;
  TEntries shown;
  OnForm(script, [&](TDirListForm& form) { shown = Entries(form); });
  script.Answer("Close");
  ShowDirListForm();
  EXPECT_EQ(shown, (TEntries{"Z:\\zeta\\", "C:\\alpha\\", "c:\\Mixed Case",
                             "D:\\no slash"}));
  EXPECT_EQ(ReadListFile(),
            "Z:\\zeta\\\r\nC:\\alpha\\\r\nc:\\Mixed Case\r\nD:\\no slash\r\n");
}

TEST_F(DirListFormTest, CloseBoxWritesNothingAndTheNextShowingReloads) {
  const std::string kFile = "C:\\A\\\r\nC:\\B\\\r\nC:\\C\\\r\n";
  WriteListFile(kFile);
  TModalScript script;
  TEntries after_remove, next_showing;
  OnForm(script, [&](TDirListForm& form) {
    ClickItem(*form.ListBox1(), 1);
    form.Button2()->click();
    after_remove = Entries(form);
  });
  CloseBox(script);
  OnForm(script, [&](TDirListForm& form) { next_showing = Entries(form); });
  CloseBox(script);

  ShowDirListForm();
  EXPECT_EQ(after_remove, (TEntries{"C:\\A\\", "C:\\C\\"}));
  // The edit is kept in memory until the next showing reloads the file.
  EXPECT_EQ(Entries(*DirListForm), (TEntries{"C:\\A\\", "C:\\C\\"}));
  EXPECT_EQ(ReadListFile(), kFile);
  ShowDirListForm();
  EXPECT_EQ(next_showing, (TEntries{"C:\\A\\", "C:\\B\\", "C:\\C\\"}));
  EXPECT_TRUE(script.Errors().empty());
}

// A missing file on a later showing keeps the entries the dialog had.
TEST_F(DirListFormTest, AMissingFileOnALaterShowingKeepsTheEntries) {
  WriteListFile("C:\\A\\\r\n");
  TModalScript script;
  TEntries second;
  CloseBox(script);
  script.Answer("OK");
  OnForm(script, [&](TDirListForm& form) { second = Entries(form); });
  CloseBox(script);
  ShowDirListForm();
  fs::remove(ListFile());
  ShowDirListForm();
  ASSERT_EQ(script.Windows().size(), 4u);
  EXPECT_EQ(script.Windows()[1].text, kCannotOpen);
  EXPECT_EQ(second, TEntries{"C:\\A\\"});
}

// Button2 follows the selection from the first list event on; after a
// Remove it stays enabled, and a second Remove deletes nothing.
TEST_F(DirListFormTest, RemoveButtonFollowsTheListsEvents) {
  WriteListFile("C:\\A\\\r\nC:\\B\\\r\nC:\\C\\\r\n");
  struct TStep {
    const char* label;
    std::function<void(TDirListForm&)> act;
    bool enabled;
    TEntries entries;
  };
  const std::vector<TStep> kSteps = {
      {"focus leaves the list, nothing selected",
       [](TDirListForm& f) { f.Button1()->setFocus(); },
       false,
       {"C:\\A\\", "C:\\B\\", "C:\\C\\"}},
      {"click on an entry",
       [](TDirListForm& f) { ClickItem(*f.ListBox1(), 1); },
       true,
       {"C:\\A\\", "C:\\B\\", "C:\\C\\"}},
      {"Remove",
       [](TDirListForm& f) { f.Button2()->click(); },
       true,
       {"C:\\A\\", "C:\\C\\"}},
      {"Remove again deletes nothing",
       [](TDirListForm& f) { f.Button2()->click(); },
       true,
       {"C:\\A\\", "C:\\C\\"}},
      {"a key goes down, nothing selected",
       [](TDirListForm& f) { QTest::keyClick(f.ListBox1(), Qt::Key_Shift); },
       false,
       {"C:\\A\\", "C:\\C\\"}},
      {"an arrow key selects",
       [](TDirListForm& f) { QTest::keyClick(f.ListBox1(), Qt::Key_Up); },
       true,
       {"C:\\A\\", "C:\\C\\"}},
      {"a character key, selection kept",
       [](TDirListForm& f) { QTest::keyClick(f.ListBox1(), 'q'); },
       true,
       {"C:\\A\\", "C:\\C\\"}},
      {"focus enters the list with a selection",
       [](TDirListForm& f) { f.ListBox1()->setFocus(); },
       true,
       {"C:\\A\\", "C:\\C\\"}},
  };
  TModalScript script;
  OnForm(script, [&](TDirListForm& form) {
    form.activateWindow();
    for (const TStep& step : kSteps) {
      SCOPED_TRACE(step.label);
      step.act(form);
      EXPECT_EQ(form.Button2()->isEnabled(), step.enabled);
      EXPECT_EQ(Entries(form), step.entries);
    }
  });
  CloseBox(script);
  ShowDirListForm();
  EXPECT_TRUE(script.Errors().empty());
}

// A failed change of directory shows the error in the standard error box;
// the current directory stays and the dialog stays open.
TEST_F(DirListFormTest, DoubleClickThatFailsShowsTheError) {
  MakeFile("Notes.txt");
  fs::create_directories(drive_.C() / "Work");
  struct {
    const char* label;
    std::string file;
    int row;
    const char* error;
  } const kCases[] = {
      {"missing last component (2)", "C:\\Gone\\\r\n", 0, "File not found"},
      {"missing parent folder (3)", "C:\\Gone\\Sub\\\r\n", 0,
       "Invalid filename"},
      {"a file, not a folder (267)", "C:\\Work\\\r\nC:\\Notes.txt\r\n", 1,
       "I/O error 267"},
      {"nothing selected", "", -1, "List index out of bounds (-1)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    WriteListFile(c.file);
    fs::current_path(drive_.Root());
    TModalScript script;
    OnForm(script,
           [&](TDirListForm& form) { DoubleClick(*form.ListBox1(), c.row); });
    script.Answer("OK");
    TCaptions still_open;
    OnForm(script, [&](TDirListForm& form) {
      still_open.push_back(form.windowTitle().toStdString());
    });
    CloseBox(script);
    ShowDirListForm();
    ASSERT_EQ(script.Windows().size(), 4u);
    EXPECT_EQ(script.Windows()[1].caption, "Error");
    EXPECT_EQ(script.Windows()[1].text, c.error);
    EXPECT_EQ(still_open, TCaptions{kCaption});
    EXPECT_EQ(fs::current_path(), drive_.Root());
    EXPECT_TRUE(script.Errors().empty());
  }
}

TEST_F(DirListFormTest, DoubleClickOnAnEntryMakesItTheCurrentDirectory) {
  MakeFile("Work/Units/Helper.pas");
  WriteListFile("C:\\Other\\\r\nC:\\Work\\Units\\\r\n");
  fs::current_path(drive_.Root());
  TModalScript script;
  std::string current;
  OnForm(script, [&](TDirListForm& form) {
    DoubleClick(*form.ListBox1(), 1);
    current = fs::current_path().string();
  });
  CloseBox(script);
  ShowDirListForm();
  EXPECT_EQ(current, (drive_.C() / "Work" / "Units").string());
  EXPECT_EQ(script.Seen(), (TCaptions{kCaption, kCaption}));
  // It stays in force after the dialog closes; units resolve there.
  EXPECT_EQ(FileSystem().GetCurrentDir(), "C:\\Work\\Units");
  EXPECT_EQ(FindUnitFile("", "HELPER", UnitExtensions()),
            "C:\\Work\\Units\\HELPER.PAS");
}

// Close cannot write the file: the error box names it, the dialog stays
// open with its entries, and whatever was there before stays as it was.
TEST_F(DirListFormTest, CloseThatCannotWriteKeepsTheDialogOpen) {
  const fs::path windows = drive_.C() / "WINDOWS";
  struct {
    const char* label;
    std::function<void()> arrange;
    bool opens;  // the file can be read at showing
    bool needs_non_root;
  } const kCases[] = {
      {"no folder C:\\WINDOWS", [&] { fs::remove_all(windows); }, false, false},
      {"C:\\WINDOWS is a file",
       [&] {
         fs::remove_all(windows);
         std::ofstream(windows) << "old";
       },
       false, false},
      {"DIRLIST.TDL is a folder",
       [&] { fs::create_directories(ListFile() / "old"); }, false, false},
      {"C:\\WINDOWS is read-only",
       [&] {
         WriteListFile("C:\\Old\\\r\n");
         fs::permissions(windows, fs::perms(0555));
       },
       true, true},
  };
  const fs::path file = MakeFile("Work/Main.pas");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    auto run_case = [&] {
      if (c.needs_non_root) {
        EXPECT_NE(geteuid(), 0u);
      }
      fs::remove_all(windows);
      fs::create_directories(windows);
      c.arrange();
      const std::string before = ReadListFile().value_or("<none>");

      TModalScript script;
      if (!c.opens) script.Answer("OK");
      script.Answer("Add");
      ChooseFile(script, Q(file));
      script.Answer("Close").Answer("OK");
      TEntries kept;
      OnForm(script, [&](TDirListForm& form) { kept = Entries(form); });
      CloseBox(script);
      ShowDirListForm();

      std::vector<std::string> errors;
      for (const TSeenWindow& w : script.Windows()) {
        if (w.caption == "Error") errors.push_back(w.text);
      }
      EXPECT_EQ(errors.back(), kCannotCreate);
      EXPECT_EQ(errors.size(), c.opens ? 1u : 2u);
      EXPECT_EQ(kept.back(), "C:\\Work\\");
      EXPECT_EQ(ReadListFile().value_or("<none>"), before);
      EXPECT_TRUE(script.Errors().empty());
      std::error_code ignored;
      fs::permissions(windows, fs::perms::owner_all, fs::perm_options::add,
                      ignored);
      DestroyApplication();
      CreateApplication();
    };
    // Root writes anywhere: that case runs as nobody.
    if (c.needs_non_root) {
      RunUnprivileged(drive_.C().parent_path(), run_case);
    } else {
      run_case();
    }
  }
}

// One window for the process: entries, the splitter's place and the file
// dialog's last choice survive between showings; DirListForm goes with the
// application object.
TEST_F(DirListFormTest, ShownTwiceIsTheSameWindow) {
  QWidget host_window;
  Application().SetOwnerWindow(&host_window);
  const fs::path file = MakeFile("Work/Main.pas");
  WriteListFile("");
  TModalScript script;
  std::vector<QWidget*> shown;
  QString second_folder;
  OnForm(script, [&](TDirListForm& form) {
    shown.push_back(&form);
    // Drags the splitter 20 pixels left: Panel3 is 20 wider.
    TSplitter& bar = *form.Splitter1();
    const QPointF at(1, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, bar.mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &press);
    const QPointF to(-19, 10);
    QMouseEvent move(QEvent::MouseMove, to, bar.mapToGlobal(to), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &move);
  });
  script.Answer("Add");
  ChooseFile(script, Q(file));
  CloseBox(script);
  OnForm(script, [&](TDirListForm& form) { shown.push_back(&form); });
  script.Answer("Add");
  script.Do([&](QWidget& dialog) {
    second_folder = dynamic_cast<QFileDialog&>(dialog).directory().path();
  });
  script.Answer("Cancel");
  CloseBox(script);

  ShowDirListForm();
  TDirListForm* first = DirListForm;
  ShowDirListForm();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], first);
  EXPECT_EQ(shown[1], first);
  EXPECT_EQ(DirListForm, first);
  EXPECT_EQ(first->parentWidget(), &host_window);
  EXPECT_EQ(Application().WindowCount(), 1);
  EXPECT_EQ(first->Panel3()->width(), 109);
  EXPECT_EQ(first->OpenDialog1().FileName(), "C:\\Work\\Main.pas");
  EXPECT_EQ(second_folder, Q(file.parent_path()));
  EXPECT_TRUE(script.Errors().empty());

  DestroyApplication();
  EXPECT_EQ(DirListForm, nullptr);
}

// Enter presses no button and Escape closes nothing: the dialog has
// neither a default nor a cancel button. A Close would rewrite the file
// with CR LF.
TEST_F(DirListFormTest, EnterAndEscapeLeaveItOpen) {
  struct {
    const char* label;
    bool on_close_button;
    int key;
  } const kCases[] = {
      {"Enter in the list", false, Qt::Key_Return},
      {"Enter on Close", true, Qt::Key_Return},
      {"Escape in the list", false, Qt::Key_Escape},
      {"Escape on Close", true, Qt::Key_Escape},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    WriteListFile("C:\\A\\\n");
    TModalScript script;
    OnForm(script, [&](TDirListForm& form) {
      form.activateWindow();
      if (c.on_close_button) form.Button3()->setFocus();
    });
    script.PressKey(c.key);
    CloseBox(script);
    ShowDirListForm();
    EXPECT_EQ(script.Seen(), (TCaptions{kCaption, kCaption, kCaption}));
    EXPECT_EQ(ReadListFile(), "C:\\A\\\n");
    EXPECT_TRUE(script.Errors().empty());
  }
}

// Keeps a picture of the dialog with the build, and refreshes the README's
// copy when TARNWICK_UPDATE_DOC_IMAGES=1.
TEST_F(DirListFormTest, Screenshot) {
  WriteListFile(
      "C:\\Work\\Units\\\r\nC:\\Program Files\\Borland\\Delphi 3\\Lib\\\r\n"
      "Z:\\home\\me\\projects\\demo\\\r\nZ:\\srv\\shared\\components\\\r\n");
  TDirListForm form;
  form.show();
  form.ListBox1()->SetItemIndex(1);
  const QImage image = form.grab().toImage();
  EXPECT_EQ(image.size(), form.size());  // the client area

  SaveScreenshot(image, "dirlist.png");
}

}  // namespace
}  // namespace tarnwick
