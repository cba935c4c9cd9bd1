#include "ide/lsp_locations.h"

#include <QJsonArray>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>

namespace tarnwick {

QString UriOfPath(const QString& host_path) {
  return QUrl::fromLocalFile(host_path).toString(QUrl::FullyEncoded);
}

QString PathOfUri(const QString& uri) {
  const QUrl url(uri, QUrl::StrictMode);
  if (!url.isValid() || !url.isLocalFile()) return {};
  return url.toLocalFile();
}

bool ReadPosition(const QJsonValue& value, TLspPosition* position) {
  const QJsonObject object = value.toObject();
  const QJsonValue line = object.value("line");
  const QJsonValue character = object.value("character");
  if (!line.isDouble() || !character.isDouble()) return false;
  const double l = line.toDouble();
  const double c = character.toDouble();
  if (l < 0 || c < 0 || l > 2e9 || c > 2e9) return false;
  position->line = static_cast<int>(l);
  position->character = static_cast<int>(c);
  return true;
}

bool ReadRange(const QJsonValue& value, TLspRange* range) {
  const QJsonObject object = value.toObject();
  return ReadPosition(object.value("start"), &range->start) &&
         ReadPosition(object.value("end"), &range->end) &&
         !(range->end < range->start);
}

QJsonObject ToJson(const TLspPosition& position) {
  return {{"line", position.line}, {"character", position.character}};
}

QJsonObject ToJson(const TLspRange& range) {
  return {{"start", ToJson(range.start)}, {"end", ToJson(range.end)}};
}

QList<TLspLocation> ReadLocations(const QJsonValue& value) {
  QList<TLspLocation> locations;
  const QJsonArray items =
      value.isArray() ? value.toArray() : QJsonArray{value};
  for (const QJsonValue item : items) {
    const QJsonObject object = item.toObject();
    TLspLocation location;
    const bool link = object.contains("targetUri");
    location.path =
        PathOfUri(object.value(link ? "targetUri" : "uri").toString());
    const QJsonValue range = link ? (object.contains("targetSelectionRange")
                                         ? object.value("targetSelectionRange")
                                         : object.value("targetRange"))
                                  : object.value("range");
    if (location.path.isEmpty() || !ReadRange(range, &location.range)) {
      continue;
    }
    locations << location;
  }
  return locations;
}

int DocumentPosition(const QTextDocument& document,
                     const TLspPosition& position, bool clamp) {
  const QTextBlock block = document.findBlockByNumber(position.line);
  if (!block.isValid()) {
    // The start of the line after the last is the document's end.
    const bool after_last =
        position.line == document.blockCount() && position.character == 0;
    if (!clamp && !after_last) return -1;
    return document.characterCount() - 1;
  }
  // The protocol takes a character past the line's end as its end.
  return block.position() + std::min(position.character, block.length() - 1);
}

TLspPosition PositionInDocument(const QTextDocument& document, int position) {
  const QTextBlock block = document.findBlock(position);
  if (!block.isValid()) {
    const QTextBlock last = document.lastBlock();
    return {last.blockNumber(), last.length() - 1};
  }
  return {block.blockNumber(), position - block.position()};
}

}  // namespace tarnwick
