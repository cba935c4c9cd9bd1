/*
 * Tick runs on each pass of a zero-interval timer. It takes the active modal widget, records it,
 * pops the next queued step and finds that step's target: a button by its text or by its default
 * flag, the focused control, or the window itself. The click, key or action is then queued to run
 * after Tick returns. Steps are used one per window, in the order Answer, AnswerDefault, PressKey
 * and Do queued them.
 */
#include "ui/testing/modal_script.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <utility>

namespace tarnwick {

namespace {

// "&OK" -> "OK", "A&&B" -> "A&B".
std::string WithoutMnemonic(const QString& text) {
  QString plain;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Trace for "A&&B": at the first '&' the index moves on to the second '&', which is kept. A
    // lone trailing '&' ends the loop without adding anything.
    if (text[i] == u'&' && ++i == text.size()) break;
    plain += text[i];
  }
  return plain.toStdString();
}

// A message box's text as the user reads it: markup, where the box takes
// the text as markup, is not shown.
std::string ShownText(const QMessageBox& box) {
  const QString text = box.text();
  // With AutoText the box uses Qt's own guess, so "<b>x</b>" is recorded as "x", the text the user
  // actually reads.
  const bool rich =
      box.textFormat() == Qt::RichText ||
      (box.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
  return (rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text)
      .toStdString();
}

QAbstractButton* FindButton(QWidget& window, const std::string& text) {
  // The first match in findChildren order wins. Hidden or disabled buttons are skipped, so a step
  // never presses a button the user could not press.
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (button->isVisible() && button->isEnabled() &&
        WithoutMnemonic(button->text()) == text) {
      return button;
    }
  }
  return nullptr;
}

QAbstractButton* FindDefaultButton(QWidget& window) {
  for (QPushButton* button : window.findChildren<QPushButton*>()) {
    if (button->isVisible() && button->isEnabled() && button->isDefault()) {
      return button;
    }
  }
  return nullptr;
}

}  // namespace

TModalScript::TModalScript() {
  // A zero interval fires on every pass of any event loop, including the nested loops that modal
  // windows run. That is how Tick reaches windows opened inside exec().
  timer_.setInterval(0);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  timer_.start();
}

TModalScript::~TModalScript() = default;

TModalScript& TModalScript::Answer(std::string button_text) {
  steps_.push_back({TStep::kButton, std::move(button_text), 0, {}});
  return *this;
}

TModalScript& TModalScript::AnswerDefault() {
  steps_.push_back({TStep::kDefault, {}, 0, {}});
  return *this;
}

TModalScript& TModalScript::PressKey(int key) {
  steps_.push_back({TStep::kKey, {}, key, {}});
  return *this;
}

TModalScript& TModalScript::Do(std::function<void(QWidget&)> action) {
  steps_.push_back({TStep::kAction, {}, 0, std::move(action)});
  return *this;
}

std::vector<std::string> TModalScript::Seen() const {
  std::vector<std::string> captions;
  for (const TSeenWindow& window : windows_) captions.push_back(window.caption);
  return captions;
}

void TModalScript::Tick() {
  QWidget* window = QApplication::activeModalWidget();
  if (answer_pending_ || window == nullptr || !window->isVisible()) return;

  TSeenWindow seen;
  seen.window = window;
  seen.caption = window->windowTitle().toStdString();
  if (auto* box = qobject_cast<QMessageBox*>(window)) {
    seen.text = ShownText(*box);
  }
  // A window met with no step left is still recorded before it is closed, so both Seen() and
  // Errors() show it.
  if (steps_.empty()) {
    windows_.push_back(std::move(seen));
    Close(*window, "no answer left for \"" + windows_.back().caption + "\"");
    return;
  }
  const TStep step = std::move(steps_.front());
  steps_.pop_front();

  QPointer<QWidget> target;
  if (step.kind == TStep::kKey) {
    seen.answer = "<key " + std::to_string(step.key) + ">";
    // Keys go where a user's typing would: to the focused control, or to the window itself when
    // nothing has focus.
    target = window->focusWidget() != nullptr ? window->focusWidget() : window;
  } else if (step.kind == TStep::kAction) {
    seen.answer = "<action>";
    target = window;
  } else {
    const bool by_text = step.kind == TStep::kButton;
    seen.answer = by_text ? step.button_text : "<default>";
    target = by_text ? FindButton(*window, step.button_text)
                     : FindDefaultButton(*window);
  }
  windows_.push_back(std::move(seen));
  if (target == nullptr) {
    Close(*window, "no button \"" + windows_.back().answer + "\" in \"" +
                       windows_.back().caption + "\"");
    return;
  }

  // Queued, not done here: the answer may open another modal window, whose
  // loop must be able to run this timer again.
  answer_pending_ = true;
  QMetaObject::invokeMethod(
      &timer_,
      [this, target, step] {
        answer_pending_ = false;
        // The window, and the target with it, may be destroyed before this queued call runs. The
        // QPointer then reads null and the step is dropped.
        if (target == nullptr) return;
        if (step.kind == TStep::kKey) {
          QTest::keyClick(target.data(), static_cast<Qt::Key>(step.key));
        } else if (step.kind == TStep::kAction) {
          step.action(*target);
        } else if (auto* button = qobject_cast<QAbstractButton*>(target)) {
          button->click();
        }
      },
      Qt::QueuedConnection);
}

void TModalScript::Close(QWidget& window, const std::string& error) {
  errors_.push_back(error);
  // Close is called only right after a push to windows_, so back() is the entry for the window
  // being closed.
  windows_.back().answer = "<closed>";
  // Ends the modal run however the window treats its close box.
  if (auto* dialog = qobject_cast<QDialog*>(&window)) {
    dialog->done(QDialog::Rejected);
  } else {
    window.close();
  }
}

}  // namespace tarnwick
