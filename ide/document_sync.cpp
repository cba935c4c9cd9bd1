#include "ide/document_sync.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include "ide/language_client.h"
#include "ide/lsp_locations.h"
#include "ide/source_editor.h"

namespace tarnwick {
namespace {

// Paragraph and line separators are the text's line breaks; no other
// character is changed (QTextDocument::toPlainText would turn a no-break
// space into a space).
QString Plain(QString text) {
  for (QChar& c : text) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = '\n';
  }
  return text;
}

}  // namespace

QString SyncText(const TSourceEditor& editor) {
  return Plain(editor.document()->toRawText());
}

TDocumentSync::TDocumentSync(TLanguageClient& client, QObject* parent)
    : QObject(parent), client_(client), batch_(new QTimer(this)) {
  batch_->setSingleShot(true);
  batch_->setInterval(kBatchMs);
  connect(batch_, &QTimer::timeout, this, &TDocumentSync::FlushAll);
}

TDocumentSync::~TDocumentSync() = default;

TDocumentSync::TDocument* TDocumentSync::Find(const TSourceEditor& editor) {
  const auto found = documents_.find(&editor);
  return found == documents_.end() ? nullptr : &found->second;
}

const TDocumentSync::TDocument* TDocumentSync::Find(
    const TSourceEditor& editor) const {
  const auto found = documents_.find(&editor);
  return found == documents_.end() ? nullptr : &found->second;
}

bool TDocumentSync::IsOpen(const TSourceEditor& editor) const {
  return Find(editor) != nullptr;
}

int TDocumentSync::Version(const TSourceEditor& editor) const {
  const TDocument* document = Find(editor);
  if (!document) return -1;
  return document->version + (document->pending.isEmpty() ? 0 : 1);
}

QString TDocumentSync::Uri(const TSourceEditor& editor) const {
  const TDocument* document = Find(editor);
  return document ? document->uri : UriOfPath(editor.HostPath());
}

TSourceEditor* TDocumentSync::EditorOf(const QString& uri) const {
  const QString path = PathOfUri(uri);
  for (const auto& [key, document] : documents_) {
    if (document.uri == uri) return document.editor;
  }
  // The server may spell the URI its own way.
  for (const auto& [key, document] : documents_) {
    if (document.editor && !path.isEmpty() &&
        document.editor->HostPath() == path) {
      return document.editor;
    }
  }
  return nullptr;
}

void TDocumentSync::Open(TSourceEditor& editor) {
  if (IsOpen(editor) || editor.IsPreview()) return;
  TDocument& document = documents_[&editor];
  document.editor = &editor;
  document.uri = UriOfPath(editor.HostPath());
  document.shadow = SyncText(editor);
  document.version = 1;
  client_.Notify(
      "textDocument/didOpen",
      QJsonObject{{"textDocument", QJsonObject{{"uri", document.uri},
                                               {"languageId", "pascal"},
                                               {"version", document.version},
                                               {"text", document.shadow}}}});
  const TSourceEditor* key = &editor;
  connect(editor.document(), &QTextDocument::contentsChange, this,
          [this, key](int position, int removed, int added) {
            const auto found = documents_.find(key);
            if (found != documents_.end()) {
              Changed(found->second, position, removed, added);
            }
          });
  connect(&editor, &QObject::destroyed, this, [this, key] {
    const auto found = documents_.find(key);
    if (found == documents_.end()) return;
    client_.Notify(
        "textDocument/didClose",
        QJsonObject{{"textDocument", QJsonObject{{"uri", found->second.uri}}}});
    documents_.erase(found);
  });
}

void TDocumentSync::Close(TSourceEditor& editor) {
  TDocument* document = Find(editor);
  if (!document) return;
  disconnect(editor.document(), nullptr, this, nullptr);
  disconnect(&editor, nullptr, this, nullptr);
  client_.Notify(
      "textDocument/didClose",
      QJsonObject{{"textDocument", QJsonObject{{"uri", document->uri}}}});
  documents_.erase(&editor);
}

void TDocumentSync::Changed(TDocument& document, int position, int removed,
                            int added) {
  TSourceEditor* editor = document.editor;
  if (!editor) return;
  const QTextDocument& text = *editor->document();
  const int shadow_length = static_cast<int>(document.shadow.size());
  const int length = text.characterCount() - 1;
  // Qt may count the document's last paragraph end, which the text does not
  // hold: the counts are taken back to the text.
  if (position < 0 || position > shadow_length) {
    SendWhole(document);
    return;
  }
  removed = std::min(removed, shadow_length - position);
  added = length - (shadow_length - removed);
  if (added < 0 || position + added > length) {
    SendWhole(document);
    return;
  }
  // Nothing before `position` changed, so the new document places it.
  const TLspPosition start = PositionInDocument(text, position);
  const QStringView gone = QStringView(document.shadow).mid(position, removed);
  TLspPosition end = start;
  const qsizetype last_break = gone.lastIndexOf(u'\n');
  if (last_break < 0) {
    end.character += removed;
  } else {
    end.line += static_cast<int>(gone.count(u'\n'));
    end.character = static_cast<int>(gone.size() - last_break - 1);
  }
  QTextCursor cursor(editor->document());
  cursor.setPosition(position);
  cursor.setPosition(position + added, QTextCursor::KeepAnchor);
  const QString put = Plain(cursor.selectedText());
  // The highlighter's colouring is reported as a change of the same text.
  if (gone == put) return;
  document.shadow.replace(position, removed, put);
  document.pending.append(
      QJsonObject{{"range", ToJson(TLspRange{start, end})}, {"text", put}});
  batch_->start();
}

void TDocumentSync::SendWhole(TDocument& document) {
  document.shadow = SyncText(*document.editor);
  document.pending = QJsonArray{QJsonObject{{"text", document.shadow}}};
  batch_->start();
}

void TDocumentSync::Send(TDocument& document) {
  if (document.pending.isEmpty()) return;
  ++document.version;
  client_.Notify(
      "textDocument/didChange",
      QJsonObject{{"textDocument", QJsonObject{{"uri", document.uri},
                                               {"version", document.version}}},
                  {"contentChanges", document.pending}});
  document.pending = QJsonArray();
}

void TDocumentSync::Flush(TSourceEditor& editor) {
  if (TDocument* document = Find(editor)) Send(*document);
}

void TDocumentSync::FlushAll() {
  for (auto& [key, document] : documents_) Send(document);
}

}  // namespace tarnwick
