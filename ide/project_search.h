// Find and Replace in Project as the language server answers them: the
// `tarnwick.find` command (workspace/executeCommand) searches the
// project's units for a text, over the editors' text as it is on screen,
// letter case ignored unless asked, and answers with each occurrence's
// place and its line.
//
// Plain values and pure functions.
#ifndef TARNWICK_IDE_PROJECT_SEARCH_H_
#define TARNWICK_IDE_PROJECT_SEARCH_H_

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include "ide/lsp_locations.h"
#include "ide/workspace_edit.h"

namespace tarnwick {

// The executeCommand params of a search.
QJsonObject FindTextCommand(const QString& text, bool match_case);

struct TFoundText {
  TLspLocation place;  // the occurrence's range
  QString line;        // its line, when the server gave it
};

// Reads the command's answer: a list of {uri, range, line}, bare or as
// {"occurrences": [...]}; entries that are no places are skipped.
QList<TFoundText> ReadFoundText(const QJsonValue& result);

// The edits that put `replacement` at each of `found`, by file.
QList<TFileChange> ReplaceChanges(const QList<TFoundText>& found,
                                  const QString& replacement);

}  // namespace tarnwick

#endif  // TARNWICK_IDE_PROJECT_SEARCH_H_
