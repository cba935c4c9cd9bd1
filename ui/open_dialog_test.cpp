/*
 * Tests TOpenDialog against files below a temporary drive C: folder, answering each modal file
 * dialog through a TModalScript: ChooseFile scripts a selection, Answer("Cancel") a cancel, and Do
 * inspects the shown dialog before it is answered. Tests check the returned Windows path, the
 * choice kept across a cancel, how the dialog is shown, and that the script reported no errors.
 */
#include "ui/open_dialog.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/temp_drive_c.h"
#include "ui/application.h"
#include "ui/testing/file_dialog_script.h"
#include "ui/testing/modal_script.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// Relies on fs::path converting to std::string, so the path's native narrow form is what the
// scripts receive.
QString Q(const fs::path& path) { return QString::fromStdString(path); }

class OpenDialogTest : public testing::Test {
 protected:
  void SetUp() override { CreateApplication(); }
  void TearDown() override { DestroyApplication(); }

  // Makes an empty file below the temporary folder.
  fs::path MakeFile(const fs::path& relative) {
    const fs::path path = drive_.Root() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path).put('x');
    return path;
  }

  TTempDriveC drive_;
  // Declared after drive_ because its folder is named from drive_'s root, and members are
  // constructed in declaration order.
  TScopedSettingsFolder settings_{Q(drive_.Root() / "settings")};
  QWidget owner_;
};

TEST_F(OpenDialogTest, ChosenFileComesBackAsAWindowsPath) {
  // A file outside c/ maps to "Z:" plus the full root with slashes turned into backslashes; a root
  // of /tmp/d gives Z:\tmp\d.
  const std::string root = drive_.Root().string();
  std::string root_windows = "Z:" + root;
  for (char& c : root_windows) c = c == '/' ? '\\' : c;
  struct {
    const char* label;
    fs::path file;
    std::string windows_path;
  } const kCases[] = {
      {"on drive C:", "c/Work/Units/Main.pas", "C:\\Work\\Units\\Main.pas"},
      {"elsewhere, on Z:", "other/Lib/Util.pas",
       root_windows + "\\other\\Lib\\Util.pas"},
      {"a name not on disk", "c/Work/New.pas", "C:\\Work\\New.pas"},
  };
  // Only the first two cases' files are made; the third checks that a typed name not on disk is
  // still accepted, as the AnyFile mode allows.
  MakeFile("c/Work/Units/Main.pas");
  MakeFile("other/Lib/Util.pas");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // A fresh dialog per case, so no earlier choice is preselected.
    TOpenDialog dialog(&owner_);
    TModalScript script;
    ChooseFile(script, Q(drive_.Root() / c.file));
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), c.windows_path);
    EXPECT_TRUE(script.Errors().empty());
    // Zero remaining shows this Execute consumed the scripted choice.
    EXPECT_EQ(script.Remaining(), 0);
  }
}

TEST_F(OpenDialogTest, CancelReturnsFalseAndKeepsTheLastChoice) {
  const fs::path file = MakeFile("c/Work/Main.pas");
  TOpenDialog dialog(&owner_);
  TModalScript script;
  script.Answer("Cancel");
  EXPECT_FALSE(dialog.Execute());
  // A cancel before any choice leaves FileName empty.
  EXPECT_EQ(dialog.FileName(), "");

  ChooseFile(script, Q(file));
  ASSERT_TRUE(dialog.Execute());
  script.Answer("Cancel");
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), "C:\\Work\\Main.pas");
  EXPECT_TRUE(script.Errors().empty());
}

// The next showing opens in the chosen file's folder with its name filled
// in; the dialog is Qt's own, modal over the owner, with no title set.
TEST_F(OpenDialogTest, NextShowingOffersTheLastChoice) {
  const fs::path file = MakeFile("c/Work/Main.pas");
  TOpenDialog dialog(&owner_);
  TModalScript script;
  ChooseFile(script, Q(file));
  ASSERT_TRUE(dialog.Execute());

  QString folder, name, title;
  QWidget* parent = nullptr;
  bool native = true;
  // This second showing is only observed and then cancelled; its return value is not checked.
  script
      .Do([&](QWidget& window) {
        auto& shown = dynamic_cast<QFileDialog&>(window);
        folder = shown.directory().absolutePath();
        // The lookup relies on the name field of Qt's own dialog being a QLineEdit named
        // fileNameEdit.
        name = shown.findChild<QLineEdit*>("fileNameEdit")->text();
        title = shown.windowTitle();
        parent = shown.parentWidget();
        native = !shown.testOption(QFileDialog::DontUseNativeDialog);
      })
      .Answer("Cancel");
  dialog.Execute();
  EXPECT_EQ(folder, Q(file.parent_path()));
  EXPECT_EQ(name, "Main.pas");
  // No title is set, so Qt's default for an open dialog is expected.
  EXPECT_EQ(title, "Open");
  EXPECT_EQ(parent, &owner_);
  EXPECT_FALSE(native);
  EXPECT_TRUE(script.Errors().empty());
}

}  // namespace
}  // namespace tarnwick
