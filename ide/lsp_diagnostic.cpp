#include "ide/lsp_diagnostic.h"

#include <QJsonArray>

namespace tarnwick {

QList<TLspDiagnostic> ReadDiagnostics(const QJsonValue& value) {
  QList<TLspDiagnostic> diagnostics;
  for (const QJsonValue item : value.toArray()) {
    const QJsonObject object = item.toObject();
    TLspDiagnostic diagnostic;
    if (!ReadRange(object.value("range"), &diagnostic.range) ||
        !object.value("message").isString()) {
      continue;
    }
    diagnostic.message = object.value("message").toString();
    const int severity = object.value("severity").toInt(TLspDiagnostic::kError);
    diagnostic.severity =
        severity >= TLspDiagnostic::kError && severity <= TLspDiagnostic::kHint
            ? severity
            : TLspDiagnostic::kError;
    for (const QJsonValue tag : object.value("tags").toArray()) {
      if (tag.toInt() == 1) diagnostic.unnecessary = true;
      if (tag.toInt() == 2) diagnostic.deprecated = true;
    }
    diagnostic.raw = object;
    diagnostics << diagnostic;
  }
  return diagnostics;
}

}  // namespace tarnwick
