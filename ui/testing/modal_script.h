// Scripted answers to modal windows, for tests: the user's part, played
// through Qt itself. A zero-time timer looks for the active modal window
// and answers it with the next step of the script (press a button by its
// text or the default button, press a key, or run a test's own action on
// it), and records what it saw.
//
// The script is armed from its construction to its destruction, so it
// also answers windows opened by code that runs before the test regains
// control, such as a library's constructor during dlopen. It needs a
// QApplication on the same thread. A modal window that arrives when no
// step is left, or that lacks the button asked for, is recorded in
// Errors() and closed, so a test fails instead of hanging.
#ifndef TARNWICK_UI_TESTING_MODAL_SCRIPT_H_
#define TARNWICK_UI_TESTING_MODAL_SCRIPT_H_

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tarnwick {

// One modal window as the script met it.
struct TSeenWindow {
  std::string caption;       // the window title
  std::string text;          // a message box's message as shown; else empty
  std::string answer;        // what the script did: a button text, "<default>",
                             // "<key N>", "<action>", or "<closed>"
  QPointer<QWidget> window;  // null once the window is destroyed
};

class TModalScript {
 public:
  TModalScript();
  ~TModalScript();
  TModalScript(const TModalScript&) = delete;
  TModalScript& operator=(const TModalScript&) = delete;

  // Presses the visible, enabled button whose text is `button_text`; the
  // "&" of a mnemonic is ignored ("OK" presses "&OK").
  TModalScript& Answer(std::string button_text);
  // Presses the window's default button.
  TModalScript& AnswerDefault();
  // Types the key (a Qt::Key) into the window's focused control.
  TModalScript& PressKey(int key);
  // Runs `action` on the window, e.g. to look at it or to close it by its
  // close box; the window's modal run goes on unless the action ends it.
  TModalScript& Do(std::function<void(QWidget&)> action);

  // The captions of the windows met, in order.
  std::vector<std::string> Seen() const;
  const std::vector<TSeenWindow>& Windows() const { return windows_; }
  const std::vector<std::string>& Errors() const { return errors_; }
  // Steps not yet used.
  int Remaining() const { return static_cast<int>(steps_.size()); }

 private:
  struct TStep {
    enum Kind { kButton, kDefault, kKey, kAction } kind;
    std::string button_text;
    int key = 0;
    std::function<void(QWidget&)> action;
  };

  void Tick();
  void Close(QWidget& window, const std::string& error);

  QTimer timer_;
  std::deque<TStep> steps_;
  std::vector<TSeenWindow> windows_;
  std::vector<std::string> errors_;
  // An answer is on its way to the window: the window may still look
  // active until it arrives, and must not be answered twice.
  bool answer_pending_ = false;
};

}  // namespace tarnwick

#endif  // TARNWICK_UI_TESTING_MODAL_SCRIPT_H_
