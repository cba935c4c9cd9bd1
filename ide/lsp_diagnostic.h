// One diagnostic as the server publishes it (textDocument/publishDiagnostics):
// its range, severity, message and tags, with the object itself kept to
// hand back in a code action request's context. Plain values.
#ifndef TARNWICK_IDE_LSP_DIAGNOSTIC_H_
#define TARNWICK_IDE_LSP_DIAGNOSTIC_H_

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include "ide/lsp_locations.h"

namespace tarnwick {

struct TLspDiagnostic {
  enum TSeverity { kError = 1, kWarning = 2, kInformation = 3, kHint = 4 };
  TLspRange range;
  int severity = kError;
  QString message;
  bool unnecessary = false;  // the Unnecessary tag: code that can go
  bool deprecated = false;
  QJsonObject raw;
};

// The diagnostics of a publishDiagnostics' "diagnostics"; entries that are
// no diagnostics are skipped.
QList<TLspDiagnostic> ReadDiagnostics(const QJsonValue& value);

}  // namespace tarnwick

#endif  // TARNWICK_IDE_LSP_DIAGNOSTIC_H_
