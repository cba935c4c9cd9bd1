#include "ide/messages_pane.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>

namespace tarnwick {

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
  static const QRegularExpression kPlace("^(.+?):(\\d+):");
  const QRegularExpressionMatch match = kPlace.match(line);
  if (!match.hasMatch() || !QFileInfo(match.captured(1)).isFile()) return;
  OnOpenPlace(match.captured(1), match.captured(2).toInt());
}

}  // namespace tarnwick
