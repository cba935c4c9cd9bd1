#include "ide/notice_answerer.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace tarnwick {
namespace {

QPushButton* OkButton(QWidget& window) {
  for (QPushButton* button : window.findChildren<QPushButton*>()) {
    if (button->isVisible() && button->isEnabled() &&
        (button->isDefault() || button->text().remove('&') == "OK")) {
      return button;
    }
  }
  return nullptr;
}

}  // namespace

TNoticeAnswerer::TNoticeAnswerer() {
  timer_.setInterval(0);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  timer_.start();
}

void TNoticeAnswerer::Tick() {
  QWidget* window = QApplication::activeModalWidget();
  if (!window || !window->isVisible()) return;
  QPointer<QPushButton> button = OkButton(*window);
  if (!button || button->property("tarnwickPressed").toBool()) return;
  button->setProperty("tarnwickPressed", true);
  answered_ << window->windowTitle();
  // Queued: the press may open another modal window, whose loop must run
  // this timer again.
  QMetaObject::invokeMethod(
      &timer_,
      [button] {
        if (button) button->click();
      },
      Qt::QueuedConnection);
}

}  // namespace tarnwick
