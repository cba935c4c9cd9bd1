#include "ide/project_search.h"

#include <QHash>
#include <QJsonArray>

namespace tarnwick {

QJsonObject FindTextCommand(const QString& text, bool match_case) {
  return {{"command", "tarnwick.find"},
          {"arguments",
           QJsonArray{QJsonObject{{"text", text}, {"matchCase", match_case}}}}};
}

QList<TFoundText> ReadFoundText(const QJsonValue& result) {
  const QJsonArray list =
      result.isArray() ? result.toArray()
                       : result.toObject().value("occurrences").toArray();
  QList<TFoundText> found;
  for (const QJsonValue item : list) {
    const QJsonObject object = item.toObject();
    TFoundText one;
    one.place.path = PathOfUri(object.value("uri").toString());
    if (one.place.path.isEmpty() ||
        !ReadRange(object.value("range"), &one.place.range)) {
      continue;
    }
    if (object.value("line").isString())
      one.line = object.value("line").toString();
    found << one;
  }
  return found;
}

QList<TFileChange> ReplaceChanges(const QList<TFoundText>& found,
                                  const QString& replacement) {
  QList<TFileChange> changes;
  QHash<QString, qsizetype> index;  // of each file's change
  for (const TFoundText& one : found) {
    auto at = index.constFind(one.place.path);
    if (at == index.constEnd()) {
      at = index.insert(one.place.path, changes.size());
      changes << TFileChange{one.place.path, -1, {}};
    }
    changes[*at].edits << TTextEdit{one.place.range, replacement};
  }
  return changes;
}

}  // namespace tarnwick
