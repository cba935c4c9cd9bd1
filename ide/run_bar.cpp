#include "ide/run_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace tarnwick {
namespace {

// After this long a run is called slow.
constexpr int kSlowMs = 10000;

}  // namespace

TRunBar::TRunBar(QWidget* parent)
    : QWidget(parent),
      text_(new QLabel()),
      cancel_(new QPushButton("Cancel")),
      slow_(new QTimer(this)) {
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(true);
  cancel_->setEnabled(false);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(text_, 1);
  layout->addWidget(cancel_);
  slow_->setSingleShot(true);
  connect(slow_, &QTimer::timeout, this, [this] {
    text_->setText(text_->text() + " Still running; Cancel stops it.");
  });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (OnCancel) OnCancel();
  });
}

void TRunBar::Started(const QString& text) {
  text_->setText(text);
  cancel_->setEnabled(true);
  slow_->start(kSlowMs);
}

void TRunBar::Finished(const QString& text) {
  slow_->stop();
  text_->setText(text);
  cancel_->setEnabled(false);
}

QString TRunBar::Text() const { return text_->text(); }

}  // namespace tarnwick
