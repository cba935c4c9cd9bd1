/*
 * Exercises TModalScript, which answers modal windows as they open from a queue of steps (a button
 * by its text, the default button, or a key) and records each window's caption, text, answer and
 * widget. The tests use a small TQuestion dialog whose exec() result shows which button was
 * pressed, a message box from Application(), and a non-modal window.
 */
#include "ui/testing/modal_script.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "ui/application.h"

namespace tarnwick {
namespace {

using TCaptions = std::vector<std::string>;

class ModalScriptTest : public testing::Test {
 protected:
  void SetUp() override { CreateApplication(); }
  void TearDown() override { DestroyApplication(); }
};

// Buttons "&Yes" (done(6), default) and "&No" (done(7)); records keys.
class TQuestion : public QDialog {
 public:
  TQuestion() {
    setWindowTitle("Question");
    auto* layout = new QVBoxLayout(this);
    auto* yes = new QPushButton("&Yes", this);
    auto* no = new QPushButton("&No", this);
    auto* hidden = new QPushButton("Hidden", this);
    hidden->hide();
    yes->setDefault(true);
    layout->addWidget(yes);
    layout->addWidget(no);
    connect(yes, &QPushButton::clicked, this, [this] { done(6); });
    connect(no, &QPushButton::clicked, this, [this] { done(7); });
  }
  std::vector<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    keys.push_back(event->key());
    QDialog::keyPressEvent(event);
  }
};

// The recorded answer is the button text without its mnemonic, "<default>", or the key's numeric
// code; Remaining() of 0 shows that the single step was used.
TEST_F(ModalScriptTest, AnswersTheWayItIsTold) {
  struct {
    const char* label;
    void (*script)(TModalScript&);
    int result;
    std::string answer;
  } const kCases[] = {
      {"button text, mnemonic ignored", [](TModalScript& s) { s.Answer("No"); },
       7, "No"},
      {"default button", [](TModalScript& s) { s.AnswerDefault(); }, 6,
       "<default>"},
      {"Enter key", [](TModalScript& s) { s.PressKey(Qt::Key_Return); }, 6,
       "<key 16777220>"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TQuestion question;
    TModalScript script;
    c.script(script);
    EXPECT_EQ(question.exec(), c.result);
    ASSERT_EQ(script.Windows().size(), 1u);
    EXPECT_EQ(script.Windows()[0].caption, "Question");
    EXPECT_EQ(script.Windows()[0].answer, c.answer);
    EXPECT_EQ(script.Windows()[0].window, &question);
    EXPECT_TRUE(script.Errors().empty());
    EXPECT_EQ(script.Remaining(), 0);
  }
}

// F5 does not close the dialog, so the same window is seen again and answered by the next step.
TEST_F(ModalScriptTest, AKeyThatDoesNotCloseLeavesTheWindowForTheNextStep) {
  TQuestion question;
  TModalScript script;
  script.PressKey(Qt::Key_F5).Answer("Yes");
  EXPECT_EQ(question.exec(), 6);
  EXPECT_EQ(question.keys, std::vector<int>{Qt::Key_F5});
  EXPECT_EQ(script.Seen(), (TCaptions{"Question", "Question"}));
}

TEST_F(ModalScriptTest, RecordsAMessageBoxsText) {
  TModalScript script;
  script.Answer("OK");
  Application().MessageBox("Replace occurrence?", "Confirm");
  ASSERT_EQ(script.Windows().size(), 1u);
  EXPECT_EQ(script.Windows()[0].caption, "Confirm");
  EXPECT_EQ(script.Windows()[0].text, "Replace occurrence?");
}

// Each unanswerable window is closed, so exec() returns Rejected. Its answer reads "<closed>" and
// one error names the window's caption.
TEST_F(ModalScriptTest, ClosesWhatItCannotAnswerAndSaysWhy) {
  struct {
    const char* label;
    void (*script)(TModalScript&);
    std::string error;
  } const kCases[] = {
      {"no step left", [](TModalScript&) {}, "no answer left for \"Question\""},
      {"no such button", [](TModalScript& s) { s.Answer("Maybe"); },
       "no button \"Maybe\" in \"Question\""},
      {"hidden button", [](TModalScript& s) { s.Answer("Hidden"); },
       "no button \"Hidden\" in \"Question\""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TQuestion question;
    TModalScript script;
    c.script(script);
    EXPECT_EQ(question.exec(), QDialog::Rejected);
    EXPECT_EQ(script.Errors(), std::vector<std::string>{c.error});
    ASSERT_EQ(script.Windows().size(), 1u);
    EXPECT_EQ(script.Windows()[0].answer, "<closed>");
  }
}

TEST_F(ModalScriptTest, AnswersAWindowOpenedByAnAnswer) {
  TQuestion question;
  // findChild finds the "&Yes" button, created first; its click opens a message box while the
  // dialog's exec() is still running, and the script's second step answers it.
  QObject::connect(question.findChild<QPushButton*>(), &QPushButton::clicked,
                   [] { Application().MessageBox("Nested", "Inner"); });
  TModalScript script;
  script.Answer("Yes").Answer("OK");
  EXPECT_EQ(question.exec(), 6);
  EXPECT_EQ(script.Seen(), (TCaptions{"Question", "Inner"}));
}

// A shown non-modal window is neither closed nor recorded.
TEST_F(ModalScriptTest, LeavesNonModalWindowsAlone) {
  TModalScript script;
  QDialog window;
  window.setWindowTitle("Tool window");
  window.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(script.Windows().empty());
}

}  // namespace
}  // namespace tarnwick
