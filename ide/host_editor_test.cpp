// The host objects over the editor tabs, as the add-in's find and replace
// use them: byte positions of the file as saved, writers as one undoable
// step, saving in the file's own encoding and line ends, and the question
// before a modified file is closed.
#include "ide/host_editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QMainWindow>
#include <QTextBlock>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "host/host_ref.h"
#include "host/testing/editor_contract.h"
#include "ide/editor_tabs.h"
#include "ide/source_editor.h"
#include "platform/file_system.h"
#include "platform/testing/temp_drive_c.h"
#include "ui/testing/modal_script.h"

namespace tarnwick {
namespace {

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class HostEditorTest : public ::testing::Test {
 protected:
  HostEditorTest() {
    window_.setCentralWidget(tabs_);
    window_.resize(600, 300);
    window_.show();
  }

  // Writes `bytes` to a file of the temporary folder and opens it.
  TSourceEditor& Open(const std::string& name, const std::string& bytes) {
    const auto path = drive_.Root() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    QString error;
    TSourceEditor* editor =
        tabs_->Open(QString::fromStdString(path.string()), &error);
    EXPECT_NE(editor, nullptr) << error.toStdString();
    return *editor;
  }

  // What the add-in does to replace `length` bytes at a place.
  void Replace(TSourceEditor& editor, int line, int char_index, int length,
               const char* text) {
    THostRef<TIdeEditor> host_editor(new THostEditor(editor));
    THostRef<TIdeEditView> view(host_editor->GetEditView(0));
    const int32_t offset = view->CharPosToOffset(
        {static_cast<int16_t>(char_index), static_cast<int32_t>(line)});
    THostRef<TIdeEditWriter> writer(host_editor->NewUndoableWriter());
    EXPECT_TRUE(writer->CopyUpTo(offset));
    EXPECT_TRUE(writer->DeleteUpTo(offset + length));
    EXPECT_TRUE(writer->InsertText(text));
    writer.Reset();  // the edit lands when the writer goes
  }

  TTempDriveC drive_;
  QMainWindow window_;
  TEditorTabs* tabs_ = new TEditorTabs();
};

// The same reader and writer contract as the test host's editor.
class THostEditorMaker : public testing::TEditorMaker {
 public:
  explicit THostEditorMaker(
      std::function<TSourceEditor&(const std::string&, const std::string&)>
          open)
      : open_(std::move(open)) {}
  THostRef<TIdeEditor> Make(const std::string& bytes) override {
    editor_ = &open_("contract" + std::to_string(++files_) + ".pas", bytes);
    return THostRef<TIdeEditor>(new THostEditor(*editor_));
  }
  std::string Bytes() override { return editor_->Bytes(); }

 private:
  std::function<TSourceEditor&(const std::string&, const std::string&)> open_;
  TSourceEditor* editor_ = nullptr;
  int files_ = 0;
};

TEST_F(HostEditorTest, KeepsTheReaderContract) {
  THostEditorMaker maker([this](const std::string& name,
                                const std::string& bytes) -> TSourceEditor& {
    return Open(name, bytes);
  });
  testing::CheckEditorReader(maker);
}

TEST_F(HostEditorTest, KeepsTheWriterContract) {
  THostEditorMaker maker([this](const std::string& name,
                                const std::string& bytes) -> TSourceEditor& {
    return Open(name, bytes);
  });
  testing::CheckEditorWriter(maker);
}

TEST_F(HostEditorTest, OffsetsAreBytesOfTheFileAsSaved) {
  // Line 2 holds "é" (2 bytes) and "€" (3 bytes) before "Find".
  TSourceEditor& editor =
      Open("u.pas", "unit U;\r\n\xC3\xA9\xE2\x82\xAC Find;\r\nend.\r\n");
  THostRef<TIdeEditView> view(THostEditor(editor).GetEditView(0));
  struct Case {
    const char* label;
    EditorCharPos pos;
    int32_t want;
  };
  const Case cases[] = {
      {"start", {0, 1}, 0},
      {"line 2, CR LF counted as 2", {0, 2}, 9},
      {"after the multibyte characters", {6, 2}, 15},
      {"past the line's end", {90, 2}, 20},
      {"line 3", {0, 3}, 22},
      {"past the last line", {0, 9}, 28},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view->CharPosToOffset(c.pos), c.want) << c.label;
  }
  EXPECT_EQ(editor.ByteLength(), 28);
}

TEST_F(HostEditorTest, AWriterEditsTheRightPlaceAsOneUndoableStep) {
  const std::string original =
      "unit U;\r\n\xC3\xA9\xE2\x82\xAC Find;\r\nend.\r\n";
  TSourceEditor& editor = Open("u.pas", original);
  EXPECT_FALSE(editor.IsModified());
  Replace(editor, 2, 6, 4, "Seek");
  EXPECT_EQ(editor.Bytes(),
            "unit U;\r\n\xC3\xA9\xE2\x82\xAC Seek;\r\nend.\r\n");
  EXPECT_TRUE(editor.IsModified());
  EXPECT_EQ(tabs_->tabText(0), "u.pas*");

  editor.undo();
  EXPECT_EQ(editor.Bytes(), original);
  EXPECT_FALSE(editor.IsModified());
  EXPECT_EQ(tabs_->tabText(0), "u.pas");
}

TEST_F(HostEditorTest, TwoWritersAreTwoSteps) {
  TSourceEditor& editor = Open("u.pas", "a b c\n");
  Replace(editor, 1, 0, 1, "x");
  Replace(editor, 1, 4, 1, "zzz");
  EXPECT_EQ(editor.Bytes(), "x b zzz\n");
  editor.undo();
  EXPECT_EQ(editor.Bytes(), "x b c\n");
}

TEST_F(HostEditorTest, SavingKeepsTheFilesEncodingAndLineEnds) {
  struct Case {
    const char* label;
    std::string before;
    int line, char_index, length;
    const char* insert;
    std::string after;
  };
  const Case cases[] = {
      {"Windows-1252 stays 1252", "caf\xE9\r\nold\r\n", 2, 0, 3, "n\xC3\xA9w",
       "caf\xE9\r\nn\xE9w\r\n"},
      {"UTF-8 with LF", "\xC3\xA9t\xC3\xA9\nold\n", 2, 0, 3, "new",
       "\xC3\xA9t\xC3\xA9\nnew\n"},
      {"CR alone", "a\rold\r", 2, 0, 3, "new", "a\rnew\r"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "f" + std::to_string(++n) + ".pas";
    TSourceEditor& editor = Open(name, c.before);
    Replace(editor, c.line, c.char_index, c.length, c.insert);
    EXPECT_TRUE(tabs_->SaveEditor(editor)) << c.label;
    EXPECT_EQ(ReadBytes(drive_.Root() / name), c.after) << c.label;
    EXPECT_FALSE(editor.IsModified()) << c.label;
  }
}

TEST_F(HostEditorTest, AWriterRefusesToGoBackOrPastTheEnd) {
  TSourceEditor& editor = Open("u.pas", "abcdef");
  THostRef<TIdeEditor> host_editor(new THostEditor(editor));
  THostRef<TIdeEditWriter> writer(host_editor->NewUndoableWriter());
  EXPECT_TRUE(writer->CopyUpTo(3));
  EXPECT_FALSE(writer->CopyUpTo(2));
  EXPECT_FALSE(writer->DeleteUpTo(7));
  EXPECT_TRUE(writer->DeleteUpTo(6));
  writer.Reset();
  EXPECT_EQ(editor.Bytes(), "abc");
}

TEST_F(HostEditorTest, ViewPositionsPutTheLineOnTopAndTheCursorOnTheByte) {
  std::string text;
  for (int i = 1; i <= 200; ++i) {
    text += "line " + std::to_string(i) + " \xC3\xA9x\r\n";
  }
  TSourceEditor& editor = Open("long.pas", text);
  QApplication::processEvents();
  THostRef<TIdeEditView> view(THostEditor(editor).GetEditView(0));
  EXPECT_TRUE(view->SetViewPos(1, {1, 50}));
  EXPECT_TRUE(view->SetViewPos(0, {11, 50}));  // the byte after "é"
  EXPECT_EQ(editor.TopLine(), 50);
  const QTextCursor cursor = editor.textCursor();
  EXPECT_EQ(cursor.blockNumber() + 1, 50);
  EXPECT_EQ(cursor.block().text().mid(cursor.positionInBlock()), "x");
}

TEST_F(HostEditorTest, ObjectsOfAClosedFileDoNothing) {
  TSourceEditor& editor = Open("u.pas", "abc");
  THostRef<TIdeModule> module(new THostModule(*tabs_, editor));
  THostRef<TIdeEditor> host_editor(module->GetEditor());
  THostRef<TIdeEditView> view(host_editor->GetEditView(0));
  ASSERT_TRUE(tabs_->CloseTab(0));
  EXPECT_FALSE(module->BringSourceToFront());
  EXPECT_EQ(module->GetEditor(), nullptr);
  EXPECT_EQ(host_editor->NewUndoableWriter(), nullptr);
  EXPECT_FALSE(view->SetViewPos(0, {1, 1}));
  EXPECT_EQ(view->CharPosToOffset({0, 1}), 0);
}

TEST_F(HostEditorTest, ClosingAModifiedFileAsksAndNeverLosesItSilently) {
  struct Case {
    const char* label;
    const char* answer;
    bool closed;
    std::string on_disk;
  };
  const Case cases[] = {
      {"Cancel keeps the tab and its text", "Cancel", false, "old\n"},
      {"No closes without saving", "No", true, "old\n"},
      {"Yes saves, then closes", "Yes", true, "new\n"},
  };
  for (const Case& c : cases) {
    TSourceEditor& editor = Open("m.pas", "old\n");
    std::filesystem::path path = drive_.Root() / "m.pas";
    Replace(editor, 1, 0, 3, "new");
    TModalScript script;
    script.Answer(c.answer);
    EXPECT_EQ(tabs_->CloseAll(), c.closed) << c.label;
    ASSERT_EQ(script.Windows().size(), 1u) << c.label;
    EXPECT_EQ(script.Windows()[0].text,
              "Save changes to " + path.string() + "?")
        << c.label;
    EXPECT_EQ(tabs_->count(), c.closed ? 0 : 1) << c.label;
    EXPECT_EQ(ReadBytes(path), c.on_disk) << c.label;
    if (!c.closed) {
      EXPECT_EQ(editor.Bytes(), "new\n") << c.label;
      script.Answer("No");
      ASSERT_TRUE(tabs_->CloseAll());
    }
  }
}

TEST_F(HostEditorTest, AFileTheEditorCannotOpenGivesTheReason) {
  std::ofstream(drive_.Root() / "bin.pas", std::ios::binary)
      << std::string("MZ\0\0", 4);
  std::filesystem::create_directory(drive_.Root() / "dir.pas");
  ASSERT_EQ(mkfifo((drive_.Root() / "fifo.pas").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", drive_.Root() / "zero.pas");
  struct Case {
    const char* label;
    std::string name;
    std::string reason;
  };
  const Case cases[] = {
      {"missing", "none.pas", "no such file"},
      {"binary", "bin.pas", "it is not a text file"},
      {"a folder", "dir.pas", "it is a folder"},
      {"a FIFO", "fifo.pas", "it is not a regular file"},
      {"a device", "zero.pas", "it is not a regular file"},
  };
  for (const Case& c : cases) {
    const std::string path = (drive_.Root() / c.name).string();
    QString error;
    EXPECT_EQ(tabs_->Open(QString::fromStdString(path), &error), nullptr)
        << c.label;
    EXPECT_EQ(error.toStdString(),
              "Cannot open file \"" + path + "\": " + c.reason + ".")
        << c.label;
  }
  EXPECT_EQ(tabs_->count(), 0);
}

}  // namespace
}  // namespace tarnwick
