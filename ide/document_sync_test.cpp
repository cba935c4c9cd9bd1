// The server's copy of an editor's text: the changes it is sent, applied
// to the text it was opened with, give the editor's text after every kind
// of edit.
#include "ide/document_sync.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <functional>

#include "ide/language_client.h"
#include "ide/lsp_locations.h"
#include "ide/source_editor.h"
#include "ide/testing/fake_server.h"

namespace tarnwick {
namespace {

constexpr int kWaitMs = 10000;

// The index in `text` (lines ended by '\n') of a protocol position.
qsizetype IndexOf(const QString& text, const TLspPosition& position) {
  qsizetype at = 0;
  for (int line = 0; line < position.line; ++line) {
    at = text.indexOf('\n', at);
    if (at < 0) return text.size();
    ++at;
  }
  qsizetype end = text.indexOf('\n', at);
  if (end < 0) end = text.size();
  return std::min(at + position.character, end);
}

// What a server holds after the changes of `messages` (didChange).
QString Apply(QString text, const QList<QJsonObject>& messages) {
  for (const QJsonObject& message : messages) {
    for (const QJsonValue change :
         message["params"].toObject()["contentChanges"].toArray()) {
      const QJsonObject c = change.toObject();
      if (!c.contains("range")) {
        text = c["text"].toString();
        continue;
      }
      TLspRange range;
      EXPECT_TRUE(ReadRange(c["range"], &range));
      const qsizetype from = IndexOf(text, range.start);
      text.replace(from, IndexOf(text, range.end) - from, c["text"].toString());
    }
  }
  return text;
}

class DocumentSync : public ::testing::Test {
 protected:
  void SetUp() override {
    client_.Start(TFakeServer::Program(), server_.Arguments(), server_.Folder(),
                  {});
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return client_.State() == TLanguageClient::TState::kRunning; },
        kWaitMs));
  }

  // The server's text once every change has reached it.
  QString ServerText(const QString& opened) {
    sync_.FlushAll();
    const int version = sync_.Version(editor_);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const auto changes = server_.Of("textDocument/didChange");
          return !changes.isEmpty() && changes.last()["params"]
                                               .toObject()["textDocument"]
                                               .toObject()["version"]
                                               .toInt() == version;
        },
        kWaitMs));
    return Apply(opened, server_.Of("textDocument/didChange"));
  }

  TFakeServer server_;
  TLanguageClient client_;
  TDocumentSync sync_{client_, nullptr};
  TSourceEditor editor_;
};

TEST_F(DocumentSync, TheChangesSentRebuildTheEditorsText) {
  using TEdit = std::function<void(TSourceEditor&)>;
  auto select = [](TSourceEditor& e, int from, int to) {
    QTextCursor c(e.document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    return c;
  };
  struct Case {
    const char* label;
    TEdit edit;
  };
  const Case cases[] = {
      {"a letter typed",
       [&](TSourceEditor& e) { select(e, 3, 3).insertText("x"); }},
      {"lines pasted",
       [&](TSourceEditor& e) {
         select(e, 10, 10).insertText("one\ntwo\n\nthree");
       }},
      {"a selection over lines removed",
       [&](TSourceEditor& e) { select(e, 2, 25).removeSelectedText(); }},
      {"undo", [](TSourceEditor& e) { e.undo(); }},
      {"redo", [](TSourceEditor& e) { e.redo(); }},
      {"characters outside the BMP",
       [&](TSourceEditor& e) {
         select(e, 0, 0).insertText(
             QString::fromUtf8("\xF0\x9F\x98\x80 \xC3\xA9"));
         select(e, 3, 3).insertText("after");
       }},
      {"the last line's end",
       [&](TSourceEditor& e) {
         const int end = e.document()->characterCount() - 1;
         select(e, end - 3, end).insertText("END\n");
       }},
      {"the add-in's edits in one step",
       [](TSourceEditor& e) {
         e.ApplyEdits({{0, 2, "AB"}, {6, 6, "\r\nnew line\r\n"}, {20, 22, ""}});
       }},
      {"everything replaced",
       [&](TSourceEditor& e) {
         select(e, 0, e.document()->characterCount() - 1)
             .insertText("unit U;\nend.\n");
       }},
      {"everything removed",
       [&](TSourceEditor& e) {
         select(e, 0, e.document()->characterCount() - 1).removeSelectedText();
       }},
      {"typed into the empty text",
       [&](TSourceEditor& e) {
         select(e, 0, 0).insertText("a");
         select(e, 1, 1).insertText("\n");
         select(e, 2, 2).insertText("b");
       }},
  };
  editor_.setPlainText(
      "program P;\nuses A, B;\n{$IFDEF X}\nvar x: Integer;\n{$ENDIF}\nbegin\n"
      "  x := 1;\nend.");
  const QString opened = SyncText(editor_);
  sync_.Open(editor_);
  for (const Case& c : cases) {
    c.edit(editor_);
    ASSERT_EQ(ServerText(opened), SyncText(editor_)) << c.label;
  }
  EXPECT_EQ(server_.Of("textDocument/didOpen").size(), 1);
}

TEST_F(DocumentSync, ChangesTogetherGoInOneMessageWithTheNextVersion) {
  editor_.setPlainText("abc");
  sync_.Open(editor_);
  EXPECT_EQ(sync_.Version(editor_), 1);
  QTextCursor cursor(editor_.document());
  cursor.insertText("1");
  cursor.insertText("2");
  cursor.insertText("3");
  // Not sent yet, but a request made now is about the next version.
  EXPECT_EQ(sync_.Version(editor_), 2);
  sync_.Flush(editor_);
  EXPECT_EQ(sync_.Version(editor_), 2);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return server_.Of("textDocument/didChange").size() == 1; },
      kWaitMs));
  const QJsonObject params =
      server_.Of("textDocument/didChange").first()["params"].toObject();
  EXPECT_EQ(params["contentChanges"].toArray().size(), 3);
  EXPECT_EQ(params["textDocument"].toObject()["version"].toInt(), 2);
  // The highlighter's colouring is no change.
  editor_.document()->markContentsDirty(0, 3);
  sync_.FlushAll();
  EXPECT_EQ(sync_.Version(editor_), 2);
}

TEST_F(DocumentSync, AClosedOrDestroyedEditorIsClosedOnTheServer) {
  QFile file(server_.Folder() + "/Other.pas");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
  file.close();
  auto* other = new TSourceEditor();
  QString error;
  ASSERT_TRUE(other->Load(file.fileName(), &error));
  editor_.setPlainText("y");
  sync_.Open(editor_);
  sync_.Open(*other);
  const QString uri = sync_.Uri(*other);
  EXPECT_EQ(uri, UriOfPath(file.fileName()));
  EXPECT_EQ(sync_.EditorOf(uri), other);
  delete other;
  EXPECT_EQ(sync_.EditorOf(uri), nullptr);
  sync_.Close(editor_);
  EXPECT_FALSE(sync_.IsOpen(editor_));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return server_.Of("textDocument/didClose").size() == 2; },
      kWaitMs));
}

}  // namespace
}  // namespace tarnwick
