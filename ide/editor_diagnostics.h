// The diagnostics shown in one editor: each held by a pair of text
// cursors, so that its mark moves with the text until the server publishes
// again, drawn as an underline whose colour and style say its severity
// (an unused unit, tagged Unnecessary, dashed and grey).
//
// Owned by its editor; it refers to the editor's document, which it must
// not outlive.
#ifndef TARNWICK_IDE_EDITOR_DIAGNOSTICS_H_
#define TARNWICK_IDE_EDITOR_DIAGNOSTICS_H_

#include <QList>
#include <QTextCursor>
#include <QTextEdit>
#include <vector>

#include "ide/lsp_diagnostic.h"

class QTextDocument;

namespace tarnwick {

class TEditorDiagnostics {
 public:
  explicit TEditorDiagnostics(QTextDocument& document) : document_(document) {}

  void Set(const QList<TLspDiagnostic>& diagnostics);
  bool Empty() const { return marks_.empty(); }
  int Count() const { return static_cast<int>(marks_.size()); }

  // The diagnostics whose range holds `position` (its ends included), with
  // their ranges as they are now.
  QList<TLspDiagnostic> At(int position) const;
  // Every diagnostic with its range as it is now.
  QList<TLspDiagnostic> All() const;
  // The underlines to draw.
  QList<QTextEdit::ExtraSelection> Selections() const;

  // The underline of a diagnostic (for tests and the legend).
  static QTextCharFormat FormatOf(const TLspDiagnostic& diagnostic);

 private:
  struct TMark {
    QTextCursor range;  // anchor at the start, position at the end
    TLspDiagnostic diagnostic;
  };
  TLspDiagnostic Now(const TMark& mark) const;

  QTextDocument& document_;
  std::vector<TMark> marks_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_EDITOR_DIAGNOSTICS_H_
