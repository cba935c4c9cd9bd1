#include "ide/workspace_edit.h"

#include <QJsonArray>

namespace tarnwick {
namespace {

bool ReadEdits(const QString& uri, const QJsonValue& list, int version,
               QList<TFileChange>* changes, QString* error) {
  const QString path = PathOfUri(uri);
  if (path.isEmpty()) {
    *error = "The edit names a document that is no local file: " + uri;
    return false;
  }
  TFileChange* change = nullptr;
  for (TFileChange& c : *changes) {
    if (c.path == path) change = &c;
  }
  if (!change) {
    changes->append({path, version, {}});
    change = &changes->last();
  }
  if (version >= 0) change->version = version;
  for (const QJsonValue item : list.toArray()) {
    const QJsonObject object = item.toObject();
    TTextEdit edit;
    if (!ReadRange(object.value("range"), &edit.range) ||
        !object.value("newText").isString()) {
      *error = "The edit of " + path + " holds a malformed text edit.";
      return false;
    }
    edit.text = object.value("newText").toString();
    change->edits << edit;
  }
  return true;
}

}  // namespace

bool ReadWorkspaceEdit(const QJsonObject& edit, QList<TFileChange>* changes,
                       QString* error) {
  changes->clear();
  if (edit.contains("documentChanges")) {
    for (const QJsonValue item : edit.value("documentChanges").toArray()) {
      const QJsonObject object = item.toObject();
      if (object.contains("kind")) {
        *error = "The edit would " + object.value("kind").toString() +
                 " a file; the IDE makes only text edits.";
        return false;
      }
      const QJsonObject document = object.value("textDocument").toObject();
      const QJsonValue version = document.value("version");
      if (!ReadEdits(document.value("uri").toString(), object.value("edits"),
                     version.isDouble() ? version.toInt() : -1, changes,
                     error)) {
        return false;
      }
    }
    return true;
  }
  const QJsonObject by_uri = edit.value("changes").toObject();
  for (auto it = by_uri.begin(); it != by_uri.end(); ++it) {
    if (!ReadEdits(it.key(), it.value(), -1, changes, error)) return false;
  }
  return true;
}

}  // namespace tarnwick
