// A WorkspaceEdit as a rename, a quick fix or Replace in Project gives it:
// for each file, the text edits to make, each a range of the text as it
// was and the text to put there. Both forms are read: "changes" (by URI)
// and "documentChanges" (text document edits, each with the version of
// the text it was made for). File operations (create, rename, delete)
// are refused: the IDE makes none.
//
// Plain values and a pure function.
#ifndef TARNWICK_IDE_WORKSPACE_EDIT_H_
#define TARNWICK_IDE_WORKSPACE_EDIT_H_

#include <QJsonObject>
#include <QList>
#include <QString>

#include "ide/lsp_locations.h"

namespace tarnwick {

struct TTextEdit {
  TLspRange range;
  QString text;
};

struct TFileChange {
  QString path;      // host path
  int version = -1;  // the version of the text the edits are for; -1: any
  QList<TTextEdit> edits;
};

// Reads `edit`; false, with the reason in `error`, when it cannot be made
// as it is (a file operation, a URI that names no file, a malformed
// range). Edits of one file given in several places are gathered.
bool ReadWorkspaceEdit(const QJsonObject& edit, QList<TFileChange>* changes,
                       QString* error);

}  // namespace tarnwick

#endif  // TARNWICK_IDE_WORKSPACE_EDIT_H_
