// Edits over the project's files: planned on editors and files, checked
// before anything changes, and applied as one undoable step per editor, to
// disk with the file's other bytes untouched, or in tabs opened for them.
#include "ide/edit_plan.h"

#include <gtest/gtest.h>

#include <QTextCursor>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "ide/document_sync.h"
#include "ide/editor_tabs.h"
#include "ide/language_client.h"
#include "ide/source_editor.h"
#include "platform/testing/temp_drive_c.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

TTextEdit Edit(int line, int from, int to, const QString& text) {
  return {{{line, from}, {line, to}}, text};
}

class EditPlan : public ::testing::Test {
 public:
  QString Write(const std::string& name, const std::string& bytes) {
    std::ofstream(drive_.Root() / name, std::ios::binary) << bytes;
    return Path(name);
  }
  QString Path(const std::string& name) const {
    return QString::fromStdString((drive_.Root() / name).string());
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(drive_.Root() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  TSourceEditor* OpenTab(const std::string& name) {
    QString error;
    return tabs_.Open(Path(name), &error);
  }

  TTempDriveC drive_;
  TEditorTabs tabs_;
};

TEST_F(EditPlan, EditsEditorsInOneStepAndFilesWithTheirOtherBytesKept) {
  Write("A.pas", "unit A;\nuses B;\nend.\n");
  // Mixed line ends and a Windows-1252 byte stay as they are.
  const std::string b =
      "unit B;\r\nconst N\xE9 = 1;\nvar x: Integer;\rend.\r\n";
  Write("B.pas", b);
  TSourceEditor* a = OpenTab("A.pas");
  ASSERT_NE(a, nullptr);
  TEditPlan plan;
  QString error;
  ASSERT_TRUE(plan.Make(
      {{Path("A.pas"), -1, {Edit(1, 5, 6, "Bee"), Edit(0, 5, 6, "Ay")}},
       {Path("B.pas"),
        -1,
        {Edit(1, 6, 8, "Count"), Edit(2, 4, 5, "y"), Edit(3, 0, 3, "END")}}},
      tabs_, nullptr, &error))
      << error.toStdString();
  ASSERT_EQ(plan.Files().size(), 2);
  // The preview's lines: as they are, as each edit leaves them.
  const TPlannedEdit& first = plan.Files()[1].edits[0];
  EXPECT_EQ(first.line, 1);
  EXPECT_EQ(first.before, QString::fromUtf8("const N\xC3\xA9 = 1;"));
  EXPECT_EQ(first.after, "const Count = 1;");
  plan.Files()[1].edits[1].chosen = false;  // left out in the preview
  TEditPlan::TReport report;
  ASSERT_TRUE(plan.Apply(tabs_, TEditPlan::TMode::kWriteFiles, &report, &error))
      << error.toStdString();
  EXPECT_EQ(report.files, 2);
  EXPECT_EQ(report.edits, 4);
  EXPECT_EQ(report.unsaved, QStringList({Path("A.pas")}));
  EXPECT_EQ(a->toPlainText(), "unit Ay;\nuses Bee;\nend.\n");
  EXPECT_EQ(Read("A.pas"), "unit A;\nuses B;\nend.\n");  // not saved
  EXPECT_EQ(Read("B.pas"),
            "unit B;\r\nconst Count = 1;\nvar x: Integer;\rEND.\r\n");
  a->undo();
  EXPECT_EQ(a->toPlainText(), "unit A;\nuses B;\nend.\n");
  EXPECT_FALSE(a->IsModified());
}

TEST_F(EditPlan, ARenameOpensFilesAndSavesOnlyTheCleanOnes) {
  Write("Dirty.pas", "x;\n");
  Write("Clean.pas", "x;\n");
  Write("Closed.pas", "x;\n");
  TSourceEditor* dirty = OpenTab("Dirty.pas");
  TSourceEditor* clean = OpenTab("Clean.pas");
  ASSERT_TRUE(dirty && clean);
  QTextCursor(dirty->document()).insertText("// mine\n");
  tabs_.setCurrentWidget(clean);
  TEditPlan plan;
  QString error;
  ASSERT_TRUE(plan.Make({{Path("Dirty.pas"), -1, {Edit(1, 0, 1, "y")}},
                         {Path("Clean.pas"), -1, {Edit(0, 0, 1, "y")}},
                         {Path("Closed.pas"), -1, {Edit(0, 0, 1, "y")}}},
                        tabs_, nullptr, &error))
      << error.toStdString();
  TEditPlan::TReport report;
  ASSERT_TRUE(plan.Apply(tabs_, TEditPlan::TMode::kOpenInTabs, &report, &error))
      << error.toStdString();
  EXPECT_EQ(report.unsaved, QStringList({Path("Dirty.pas")}));
  EXPECT_EQ(Read("Dirty.pas"), "x;\n");  // the user's text is not saved
  EXPECT_EQ(Read("Clean.pas"), "y;\n");
  EXPECT_EQ(Read("Closed.pas"), "y;\n");
  EXPECT_EQ(tabs_.Current(), clean);  // the tab in front stays
  TSourceEditor* closed = tabs_.Find(Path("Closed.pas"));
  ASSERT_NE(closed, nullptr);
  // Each file undoes on its own.
  closed->undo();
  EXPECT_EQ(closed->toPlainText(), "x;\n");
  EXPECT_EQ(clean->toPlainText(), "y;\n");
  dirty->undo();
  EXPECT_EQ(dirty->toPlainText(), "// mine\nx;\n");
}

TEST_F(EditPlan, WhatCannotBeDoneIsRefusedAndNothingChanges) {
  using TStep = std::function<void(EditPlan&)>;
  struct Case {
    const char* label;
    QList<TFileChange> changes;  // over A.pas (open) and B.pas, C.pas
    TStep between;               // after the plan, before applying
    const char* error;           // the start of the reason
  };
  auto a = [this] { return Path("A.pas"); };
  auto b = [this] { return Path("B.pas"); };
  const Case cases[] = {
      {"overlapping edits",
       {{b(), -1, {Edit(0, 0, 4, "x"), Edit(0, 2, 5, "y")}}},
       {},
       "Two edits of B.pas overlap."},
      {"an edit past the end",
       {{b(), -1, {Edit(9, 0, 0, "x")}}},
       {},
       "An edit of B.pas lies past its end."},
      {"a file that cannot be read",
       {{Path("Missing.pas"), -1, {Edit(0, 0, 0, "x")}}},
       {},
       "Cannot open file"},
      {"a file changed on disk since",
       {{a(), -1, {Edit(0, 0, 1, "U")}}, {b(), -1, {Edit(0, 0, 1, "U")}}},
       [](EditPlan& t) { t.Write("B.pas", "unit B2;\nend.\n"); },
       "B.pas changed on disk since the preview; nothing was changed."},
      {"an editor typed in since",
       {{a(), -1, {Edit(0, 0, 1, "U")}}, {b(), -1, {Edit(0, 0, 1, "U")}}},
       [](EditPlan& t) {
         QTextCursor(t.tabs_.Find(t.Path("A.pas"))->document()).insertText(" ");
       },
       "A.pas was edited since the preview; nothing was changed."},
      {"an editor closed since",
       {{a(), -1, {Edit(0, 0, 1, "U")}}, {b(), -1, {Edit(0, 0, 1, "U")}}},
       [](EditPlan& t) { t.tabs_.CloseTab(0); },
       "A.pas was closed since the preview; nothing was changed."},
      {"a character the file's encoding cannot hold",
       {{a(), -1, {Edit(0, 0, 1, "U")}},
        {Path("C.pas"), -1, {Edit(0, 0, 1, QString::fromUtf8("\xC5\x91"))}}},
       {},
       "The character \"\xC5\x91\" has no place in C.pas's encoding, "
       "Windows-1252; nothing was changed."},
  };
  for (const Case& c : cases) {
    // The last case's typing is let go without asking.
    for (int i = 0; i < tabs_.count(); ++i) {
      tabs_.Editor(i)->document()->setModified(false);
    }
    tabs_.CloseAll();
    Write("A.pas", "unit A;\nend.\n");
    Write("B.pas", "unit B;\nend.\n");
    Write("C.pas", "unit C; { \xE9 }\nend.\n");
    TSourceEditor* open = OpenTab("A.pas");
    ASSERT_NE(open, nullptr) << c.label;
    TEditPlan plan;
    QString error;
    bool ok = plan.Make(c.changes, tabs_, nullptr, &error);
    if (ok) {
      if (c.between) c.between(*this);
      const std::string b_before = Read("B.pas");
      TSourceEditor* a_editor = tabs_.Find(Path("A.pas"));
      const QString a_before = a_editor ? a_editor->toPlainText() : QString();
      TEditPlan::TReport report;
      ok = plan.Apply(tabs_, TEditPlan::TMode::kWriteFiles, &report, &error);
      EXPECT_EQ(Read("B.pas"), b_before) << c.label;
      if (a_editor) {
        EXPECT_EQ(a_editor->toPlainText(), a_before) << c.label;
      }
    }
    EXPECT_FALSE(ok) << c.label;
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error)))
        << c.label << ": " << error.toStdString();
  }
}

TEST_F(EditPlan, AnEditForAnOlderVersionOfAnEditorIsRefused) {
  Write("A.pas", "unit A;\n");
  TSourceEditor* a = OpenTab("A.pas");
  ASSERT_NE(a, nullptr);
  TLanguageClient client;  // never started: the sync still counts versions
  TDocumentSync sync(client, nullptr);
  sync.Open(*a);
  QTextCursor(a->document()).insertText("x");
  TEditPlan plan;
  QString error;
  EXPECT_FALSE(plan.Make({{Path("A.pas"), 1, {Edit(0, 0, 1, "U")}}}, tabs_,
                         &sync, &error));
  EXPECT_EQ(error, "A.pas was edited while the change was made; try again.");
  EXPECT_TRUE(plan.Make({{Path("A.pas"), 2, {Edit(0, 0, 1, "U")}}}, tabs_,
                        &sync, &error));
}

}  // namespace
}  // namespace tarnwick
