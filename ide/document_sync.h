// Keeps the language server's copy of each open editor's text the same as
// the editor's: `didOpen` with the whole text, then each change as an
// incremental `didChange` (a range of the text before the change and the
// text put there), `didClose` when the editor goes. Changes made within a
// short while go together in one message, and a request about a document
// first sends what is still waiting (Flush), so every answer is about the
// text on screen. Each message raises the document's version; an answer
// given for an older version is stale (see Version).
//
// Qt reports a change as a position and counts of characters removed and
// added; the removed text is gone by then, so a copy of the text as last
// sent (the shadow) says where the removed range ended. When Qt's counts
// and the shadow disagree, the whole text is sent again.
//
// Preview editors (files too large to edit, see TSourceEditor) are not
// sent: the server reads them from disk, as they are shown.
//
// Owned by the project's language service; it neither owns the client nor
// the editors, and forgets an editor when it is destroyed.
#ifndef TARNWICK_IDE_DOCUMENT_SYNC_H_
#define TARNWICK_IDE_DOCUMENT_SYNC_H_

#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <map>

class QTimer;

namespace tarnwick {

class TLanguageClient;
class TSourceEditor;

class TDocumentSync : public QObject {
  Q_OBJECT

 public:
  static constexpr int kBatchMs = 150;

  TDocumentSync(TLanguageClient& client, QObject* parent);
  ~TDocumentSync() override;

  // Sends `didOpen` and follows the editor's changes from now on.
  void Open(TSourceEditor& editor);
  void Close(TSourceEditor& editor);
  bool IsOpen(const TSourceEditor& editor) const;

  // The version the server has, or will have once Flush ran; -1 for an
  // editor not sent.
  int Version(const TSourceEditor& editor) const;
  QString Uri(const TSourceEditor& editor) const;
  // The open editor of `uri`, or null.
  TSourceEditor* EditorOf(const QString& uri) const;

  // Sends the changes still waiting, of one editor or of all.
  void Flush(TSourceEditor& editor);
  void FlushAll();

 private:
  struct TDocument {
    QPointer<TSourceEditor> editor;
    QString uri;
    QString shadow;  // the text as the server has it
    int version = 0;
    QJsonArray pending;
  };

  void Changed(TDocument& document, int position, int removed, int added);
  void SendWhole(TDocument& document);
  void Send(TDocument& document);
  TDocument* Find(const TSourceEditor& editor);
  const TDocument* Find(const TSourceEditor& editor) const;

  TLanguageClient& client_;
  QTimer* batch_;
  std::map<const TSourceEditor*, TDocument> documents_;
};

// The editor's text as the server is to see it: lines joined by '\n'.
QString SyncText(const TSourceEditor& editor);

}  // namespace tarnwick

#endif  // TARNWICK_IDE_DOCUMENT_SYNC_H_
