/*
 * Tests the application object: the lifetime of the process-wide instance, how it parents and
 * destroys its windows, the results of its modal calls and message boxes, the error box that
 * Guarded shows, and the message pump it installs. Fixture tests run between CreateApplication and
 * DestroyApplication, while the ApplicationObjectTest and MessagePumpTest tests manage the
 * instance themselves. Before each call that runs a modal window, a test queues answers on a
 * TModalScript and afterwards checks the windows, captions and errors it reports.
 */
#include "ui/application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/progress.h"
#include "ui/guarded.h"
#include "ui/testing/modal_script.h"

namespace tarnwick {
namespace {

using TCaptions = std::vector<std::string>;

// DestroyApplication does nothing when there is none, so TearDown is harmless after a test that
// has already destroyed the instance itself.
class ApplicationTest : public testing::Test {
 protected:
  void SetUp() override { CreateApplication(); }
  void TearDown() override { DestroyApplication(); }
};

// A dialog with one button per caption; "OK" accepts, "Close" rejects.
class TButtonsDialog : public QDialog {
 public:
  explicit TButtonsDialog(const std::vector<QString>& captions) {
    setWindowTitle("Dialog");
    auto* layout = new QVBoxLayout(this);
    for (const QString& caption : captions) {
      auto* button = new QPushButton(caption, this);
      // Keeps focus from making a button the default, so a dialog's result comes only from the
      // button a script presses.
      button->setAutoDefault(false);
      layout->addWidget(button);
      // Accept makes exec() return 1, which ShowModal passes on as kModalResultOk; a reject
      // becomes kModalResultCancel, and any other caption, such as "Fail", leaves the result
      // alone.
      if (caption == "OK")
        connect(button, &QPushButton::clicked, this, &QDialog::accept);
      if (caption == "Close")
        connect(button, &QPushButton::clicked, this, &QDialog::reject);
    }
  }
  // The first button whose caption matches exactly, or null when none does.
  QPushButton* Button(const QString& caption) {
    for (auto* button : findChildren<QPushButton*>()) {
      if (button->text() == caption) return button;
    }
    return nullptr;
  }
};

// A QApplication must already exist in the process here, so the constructor wraps it and the
// destructor must leave it alive.
TEST(ApplicationObjectTest, WrapsTheProcesssQApplicationAndLeavesItAlive) {
  QCoreApplication* shared = QCoreApplication::instance();
  ASSERT_NE(shared, nullptr);
  CreateApplication();
  EXPECT_EQ(QCoreApplication::instance(), shared);
  DestroyApplication();
  EXPECT_EQ(QCoreApplication::instance(), shared);
}

// Runs without the fixture, so it can check the state before any instance exists and after the
// last one is gone.
TEST(ApplicationObjectTest, IsReachableOnlyBetweenCreateAndDestroy) {
  EXPECT_FALSE(HasApplication());
  EXPECT_THROW(Application(), std::logic_error);
  TApplication& created = CreateApplication();
  EXPECT_EQ(&Application(), &created);
  // A second CreateApplication returns the same object instead of making a new one.
  EXPECT_EQ(&CreateApplication(), &created);
  DestroyApplication();
  EXPECT_THROW(Application(), std::logic_error);
  DestroyApplication();  // none: nothing happens
}

// Own adds Qt::Window to a plain widget's flags, while a QDialog's type already contains that bit
// and so stays Qt::Dialog.
TEST_F(ApplicationTest, OwnedWindowsAreTopLevelWindowsOfTheOwner) {
  QWidget host_window;
  struct {
    const char* label;
    QWidget* owner;
  } const kCases[] = {{"host's main window", &host_window},
                      {"no owner", nullptr}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    Application().SetOwnerWindow(c.owner);
    QWidget* plain = Application().CreateForm<QWidget>();
    QDialog* dialog = Application().CreateForm<QDialog>();
    EXPECT_EQ(plain->parentWidget(), c.owner);
    EXPECT_EQ(dialog->parentWidget(), c.owner);
    EXPECT_TRUE(plain->isWindow());
    EXPECT_EQ(dialog->windowType(), Qt::Dialog);
    // Clears the first case's windows so they cannot affect the second case.
    Application().DestroyWindows();
  }
}

// Only windows taken in by Own count: the early-deleted one drops out through its QPointer, and
// not_owned, a child of host_window only, survives the application object.
TEST_F(ApplicationTest, DestroysItsWindowsAndOnlyThoseStillAlive) {
  QWidget host_window;
  Application().SetOwnerWindow(&host_window);
  QPointer<QWidget> kept = Application().CreateForm<QWidget>();
  QPointer<QDialog> deleted_early = Application().CreateForm<QDialog>();
  QPointer<QWidget> not_owned = new QWidget(&host_window, Qt::Window);
  delete deleted_early.data();
  EXPECT_EQ(Application().WindowCount(), 1);

  DestroyApplication();
  EXPECT_TRUE(kept.isNull());
  EXPECT_FALSE(not_owned.isNull());
  // Recreated so the test ends with an instance, as the other fixture tests do.
  CreateApplication();
}

// One owner: a window outlives the host's main window that it sat on, and
// the application object destroys it.
TEST_F(ApplicationTest, WindowsOutliveTheOwnerWindowUntilDestroyedByIt) {
  // On the heap, so the test can delete it while the owned windows live on.
  auto* host_window = new QWidget;
  Application().SetOwnerWindow(host_window);
  QPointer<QWidget> window = Application().CreateForm<QWidget>();
  QPointer<QDialog> dialog = Application().CreateForm<QDialog>();
  delete host_window;
  // owner_ is a QPointer, so it reads null once the host window is deleted.
  EXPECT_EQ(Application().OwnerWindow(), nullptr);
  for (QWidget* w : {window.data(), static_cast<QWidget*>(dialog.data())}) {
    ASSERT_NE(w, nullptr);
    // The handler that Own connects to the owner's destroyed signal has reparented each window to
    // null, so Qt did not delete it with its parent.
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_TRUE(w->isWindow());
  }
  EXPECT_EQ(dialog->windowType(), Qt::Dialog);
  EXPECT_EQ(Application().WindowCount(), 2);
  Application().DestroyWindows();
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(dialog.isNull());
}

TEST_F(ApplicationTest, ShowModalReturnsTheModalResult) {
  struct {
    const char* label;
    std::function<void(TModalScript&)> answer;
    int result;
  } const kCases[] = {
      {"button that accepts", [](TModalScript& s) { s.Answer("OK"); },
       kModalResultOk},
      {"button that rejects", [](TModalScript& s) { s.Answer("Close"); },
       kModalResultCancel},
      {"close box",
       [](TModalScript& s) { s.Do([](QWidget& w) { w.close(); }); },
       kModalResultCancel},
      {"done(7)",
       [](TModalScript& s) {
         // Any value other than QDialog::Rejected (0) passes through ShowModal unchanged, so 7
         // comes back as 7.
         s.Do([](QWidget& w) { static_cast<QDialog&>(w).done(7); });
       },
       7},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TButtonsDialog dialog({"OK", "Close"});
    TModalScript script;
    c.answer(script);
    EXPECT_EQ(Application().ShowModal(dialog), c.result);
    EXPECT_TRUE(script.Errors().empty());
  }
}

TEST_F(ApplicationTest, MessageBoxShowsItsTextLiterally) {
  struct {
    const char* label;
    std::string text;
    std::string caption;
    std::string shown_caption;
  } const kCases[] = {
      {"format directives", "%d occurrence(s) %s %n %%", "Replace", "Replace"},
      {"markup", "<b>bold</b> & <i>x</i>", "Find", "Find"},
      {"empty caption gives the title", "Done.", "", "Error"},
      {"Windows-1252 text", "Caf\xE9", "", "Error"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TModalScript script;
    script.Answer("OK");
    Application().MessageBox(c.text, c.caption);
    ASSERT_EQ(script.Windows().size(), 1u);
    EXPECT_EQ(script.Windows()[0].caption, c.shown_caption);
    // The Windows-1252 input is expected back in its UTF-8 form; every other text must come back
    // byte for byte.
    EXPECT_EQ(script.Windows()[0].text,
              c.text == "Caf\xE9" ? "Caf\xC3\xA9" : c.text);
    EXPECT_TRUE(script.Errors().empty());
  }
}

TEST_F(ApplicationTest, ConfirmReturnsTheAnswer) {
  struct {
    const char* label;
    std::function<void(TModalScript&)> answer;
    int result;
  } const kCases[] = {
      {"Yes", [](TModalScript& s) { s.Answer("Yes"); }, kModalResultYes},
      {"No", [](TModalScript& s) { s.Answer("No"); }, kModalResultNo},
      {"All", [](TModalScript& s) { s.Answer("All"); }, kModalResultAll},
      {"Enter presses Yes", [](TModalScript& s) { s.AnswerDefault(); },
       kModalResultYes},
      {"close box",
       [](TModalScript& s) { s.Do([](QWidget& w) { w.close(); }); },
       kModalResultCancel},
      {"Escape", [](TModalScript& s) { s.PressKey(Qt::Key_Escape); },
       kModalResultCancel},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TModalScript script;
    c.answer(script);
    EXPECT_EQ(Application().Confirm("Replace occurrence?"), c.result);
    EXPECT_EQ(script.Seen(), TCaptions{"Confirm"});
    EXPECT_TRUE(script.Errors().empty());
  }
}

TEST_F(ApplicationTest, ConfirmAsksWithAQuestionAndThreeButtonsInOrder) {
  QWidget host_window;
  Application().SetOwnerWindow(&host_window);
  // Format directives and markup that must come back unchanged, because the box uses plain text.
  const std::string text = "%d occurrence(s) <b>%s</b> & %n";
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QWidget* parent = nullptr;
  std::vector<std::string> buttons;
  TModalScript script;
  script
      .Do([&](QWidget& window) {
        auto& box = static_cast<QMessageBox&>(window);
        icon = box.icon();
        parent = box.parentWidget();
        auto found = box.findChildren<QPushButton*>();
        // Sorts the buttons by screen position, so the order checked is the left-to-right order
        // the user sees.
        std::sort(found.begin(), found.end(), [](auto* a, auto* b) {
          return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        for (auto* button : found) {
          // Hidden buttons the box may hold are left out of the check.
          if (button->isVisible())
            buttons.push_back(button->text().toStdString());
        }
      })
      .Answer("No");
  EXPECT_EQ(Application().Confirm(text), kModalResultNo);
  ASSERT_EQ(script.Windows().size(), 2u);
  EXPECT_EQ(script.Windows()[0].caption, "Confirm");
  EXPECT_EQ(script.Windows()[0].text, text);
  EXPECT_EQ(icon, QMessageBox::Question);
  EXPECT_EQ(parent, &host_window);
  EXPECT_EQ(buttons, (TCaptions{"&Yes", "&No", "&All"}));
  EXPECT_TRUE(script.Errors().empty());
}

TEST_F(ApplicationTest, GuardedShowsAnEscapingErrorUnchangedInTheErrorBox) {
  struct {
    const char* label;
    std::function<void()> handler;
    std::string message;
  } const kCases[] = {
      {"file error", [] { throw EFOpenError("C:\\WINDOWS\\DIRLIST.TDL"); },
       "Cannot open file C:\\WINDOWS\\DIRLIST.TDL"},
      {"list error", [] { throw EListError(-1); },
       "List index out of bounds (-1)"},
      {"message with directives",
       [] { throw std::runtime_error("%s at %d%%"); }, "%s at %d%%"},
      {"no trailing full stop added", [] { throw EInOutError(267); },
       "I/O error 267"},
      {"not a std::exception", [] { throw 42; }, "Unknown exception"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TModalScript script;
    script.Answer("OK");
    // Guarded must catch the exception and show it in the error box under the default title; the
    // last case expects "Unknown exception" for a thrown value that is not a std::exception.
    Guarded(c.handler);
    ASSERT_EQ(script.Windows().size(), 1u);
    EXPECT_EQ(script.Windows()[0].caption, "Error");
    EXPECT_EQ(script.Windows()[0].text, c.message);
  }
}

TEST_F(ApplicationTest, GuardedLetsAHandlerWithoutErrorRunQuietly) {
  TModalScript script;
  bool ran = false;
  Guarded([&] { ran = true; });
  EXPECT_TRUE(ran);
  // Gives a box posted to the event loop the chance to open before the check that none did.
  QCoreApplication::processEvents();
  EXPECT_TRUE(script.Windows().empty());
}

TEST_F(ApplicationTest, AFailingHandlerLeavesItsModalWindowOpen) {
  TButtonsDialog dialog({"Fail", "Close"});
  int clicks = 0;
  QObject::connect(dialog.Button("Fail"), &QPushButton::clicked, [&] {
    Guarded([&] {
      ++clicks;
      throw EFCreateError("C:\\WINDOWS\\DIRLIST.TDL");
    });
  });
  TModalScript script;
  // Each press of Fail throws inside Guarded, and its error box is answered with OK; the dialog
  // stays open for the second Fail and then ends with Close.
  script.Answer("Fail").Answer("OK").Answer("Fail").Answer("OK").Answer(
      "Close");

  EXPECT_EQ(Application().ShowModal(dialog), kModalResultCancel);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(script.Seen(),
            (TCaptions{"Dialog", "Error", "Dialog", "Error", "Dialog"}));
  // The first error box, the second window seen.
  EXPECT_EQ(script.Windows()[1].text,
            "Cannot create file C:\\WINDOWS\\DIRLIST.TDL");
  EXPECT_TRUE(script.Errors().empty());
}

TEST(MessagePumpTest,
     ProcessMessagesRunsPendingTimersWhileTheApplicationExists) {
  struct {
    const char* label;
    bool with_application;
    bool fired;
  } const kCases[] = {{"application object", true, true},
                      {"none: no pump", false, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    if (c.with_application) CreateApplication();
    bool fired = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { fired = true; });
    timer.start(0);
    ProcessMessages();
    EXPECT_EQ(fired, c.fired);
    // In the case without an application there is none to destroy, so this call does nothing.
    DestroyApplication();
  }
}

}  // namespace
}  // namespace tarnwick
