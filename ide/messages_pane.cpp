#include "ide/messages_pane.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>

namespace tarnwick {

namespace {

// Reads the C-quoted string that `line` starts with into `*text`, and
// `*end` past its closing quote. False when it does not close.
bool ReadCQuoted(const QString& line, QString* text, qsizetype* end) {
  // The path's bytes: the escapes give bytes, the rest is text.
  QByteArray bytes;
  qsizetype plain = 1;  // where the text not yet taken begins
  for (qsizetype i = 1; i < line.size(); ++i) {
    const QChar c = line[i];
    if (c != '"' && c != '\\') continue;
    bytes += line.mid(plain, i - plain).toUtf8();
    if (c == '"') {
      *text = QString::fromUtf8(bytes);
      *end = i + 1;
      return true;
    }
    if (++i == line.size()) return false;
    plain = i + 1;
    const QChar e = line[i];
    if (e == 'n') {
      bytes += '\n';
    } else if (e == 'r') {
      bytes += '\r';
    } else if (e == 't') {
      bytes += '\t';
    } else if (e >= '0' && e <= '7') {
      int value = 0;
      for (int digits = 0;
           digits < 3 && i < line.size() && line[i] >= '0' && line[i] <= '7';
           ++digits, ++i) {
        value = value * 8 + (line[i].unicode() - '0');
      }
      --i;
      plain = i + 1;
      bytes += static_cast<char>(value);
    } else {
      bytes += QString(e).toUtf8();
    }
  }
  return false;
}

}  // namespace

std::optional<TPlace> ParsePlace(const QString& line) {
  TPlace place;
  qsizetype after = 0;
  if (line.startsWith('"')) {
    if (!ReadCQuoted(line, &place.path, &after) || after >= line.size() ||
        line[after] != ':')
      return std::nullopt;
  } else {
    static const QRegularExpression kPath("^(.+?):\\d+:");
    const QRegularExpressionMatch match = kPath.match(line);
    if (!match.hasMatch()) return std::nullopt;
    place.path = match.captured(1);
    after = match.capturedEnd(1);
  }
  static const QRegularExpression kLine(":(\\d+):");
  const QRegularExpressionMatch number =
      kLine.match(line, after, QRegularExpression::NormalMatch,
                  QRegularExpression::AnchorAtOffsetMatchOption);
  if (!number.hasMatch() || place.path.isEmpty()) return std::nullopt;
  place.line = number.captured(1).toInt();
  return place;
}

TMessagesPane::TMessagesPane(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setObjectName("Messages");
  hide();
}

void TMessagesPane::Add(const QString& text) {
  QString lines = text;
  if (lines.endsWith('\n')) lines.chop(1);
  appendPlainText(lines);
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  show();
}

void TMessagesPane::mouseDoubleClickEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseDoubleClickEvent(event);
  if (!OnOpenPlace) return;
  const QString line = cursorForPosition(event->pos()).block().text();
  const std::optional<TPlace> place = ParsePlace(line);
  if (!place || !QFileInfo(place->path).isFile()) return;
  OnOpenPlace(place->path, place->line);
}

}  // namespace tarnwick
