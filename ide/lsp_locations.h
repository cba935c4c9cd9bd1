// The protocol's small values as the IDE uses them: file: URIs and the host
// paths they name, positions and ranges (0-based lines, UTF-16 columns:
// QString indexes, which is why the IDE offers no other encoding), places
// in a QTextDocument, and the locations a definition or references request
// answers with (Location, Location[] or LocationLink[]).
//
// Plain values and pure functions; nothing here keeps a document.
#ifndef TARNWICK_IDE_LSP_LOCATIONS_H_
#define TARNWICK_IDE_LSP_LOCATIONS_H_

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

class QTextDocument;

namespace tarnwick {

struct TLspPosition {
  int line = 0;
  int character = 0;
  bool operator==(const TLspPosition&) const = default;
  auto operator<=>(const TLspPosition&) const = default;
};

struct TLspRange {
  TLspPosition start;
  TLspPosition end;
  bool operator==(const TLspRange&) const = default;
};

struct TLspLocation {
  QString path;  // host path
  TLspRange range;
};

// The file: URI of an absolute host path, and back; an empty path for a
// URI that names no local file.
QString UriOfPath(const QString& host_path);
QString PathOfUri(const QString& uri);

// Reads a position or range; false when `value` is not one (a negative
// number, a missing field).
bool ReadPosition(const QJsonValue& value, TLspPosition* position);
bool ReadRange(const QJsonValue& value, TLspRange* range);
QJsonObject ToJson(const TLspPosition& position);
QJsonObject ToJson(const TLspRange& range);

// A definition's or references' answer as locations; links give their
// target's selection range. Entries that are not locations are skipped.
QList<TLspLocation> ReadLocations(const QJsonValue& value);

// The document position of `position`: a character past its line's end is
// the line's end, as the protocol says; a line past the document's end is
// -1 (the document's end when `clamp`), except the start of the line after
// the last, which is the end.
int DocumentPosition(const QTextDocument& document,
                     const TLspPosition& position, bool clamp = false);
// The protocol position of a document position.
TLspPosition PositionInDocument(const QTextDocument& document, int position);

}  // namespace tarnwick

#endif  // TARNWICK_IDE_LSP_LOCATIONS_H_
