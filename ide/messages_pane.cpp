#include "ide/messages_pane.h"

#include <QFontDatabase>
#include <QScrollBar>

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

}  // namespace tarnwick
