#include "ui/application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <stdexcept>

#include "platform/progress.h"
#include "ui/text.h"

namespace tarnwick {

namespace {

// QApplication keeps references to argc and argv for its whole life.
int g_argc = 1;
char g_arg0[] = "tarnwick";
char* g_argv[] = {g_arg0, nullptr};

TApplication*& Instance() {
  static TApplication* instance = nullptr;
  return instance;
}

void ShowTextBox(QMessageBox::Icon icon, const QString& caption,
                 const QString& text, QWidget* owner) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
  // Plain text: a message is shown as written, never read as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

// A message box that a close box or Escape dismisses with no button
// pressed, as the framework's message dialogs do. QMessageBox ignores
// both unless one of its buttons is a cancel button, and this one has
// none.
class TConfirmBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void closeEvent(QCloseEvent* event) override { QDialog::closeEvent(event); }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Cancel)) {
      reject();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
};

}  // namespace

TApplication::TApplication() {
  if (QApplication::instance() == nullptr) {
    own_qt_application_ = std::make_unique<QApplication>(g_argc, g_argv);
  }
  previous_pump_ = SetMessagePump([] { QCoreApplication::processEvents(); });
}

TApplication::~TApplication() {
  DestroyWindows();
  SetMessagePump(std::move(previous_pump_));
  own_qt_application_.reset();
}

void TApplication::SetOwnerWindow(void* handle) {
  owner_ = static_cast<QWidget*>(handle);
}

void TApplication::Own(QWidget& window) {
  std::erase_if(windows_, [](const QPointer<QWidget>& w) { return !w; });
  Qt::WindowFlags flags = window.windowFlags();
  if (!flags.testFlag(Qt::Window)) flags |= Qt::Window;
  window.setParent(owner_, flags);
  if (owner_) {
    // The application object alone owns its windows; the owner window is
    // only their parent on screen. Qt would delete them with it, so they
    // leave it first (it says it is going before it deletes its children).
    QObject::connect(owner_, &QObject::destroyed, &window, [w = &window] {
      w->setParent(nullptr, w->windowFlags());
    });
  }
  windows_.emplace_back(&window);
}

void TApplication::DestroyWindows() {
  // Newest first, and from a copy: a window's destructor may own or destroy
  // other windows.
  std::vector<QPointer<QWidget>> windows = std::move(windows_);
  windows_.clear();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    delete it->data();
  }
}

int TApplication::WindowCount() const {
  int count = 0;
  for (const QPointer<QWidget>& w : windows_) count += w ? 1 : 0;
  return count;
}

int TApplication::ShowModal(QDialog& dialog) {
  const int result = dialog.exec();
  return result == QDialog::Rejected ? kModalResultCancel : result;
}

void TApplication::MessageBox(const std::string& text,
                              const std::string& caption) {
  ShowTextBox(QMessageBox::NoIcon,
              ToQString(caption.empty() ? title_ : caption), ToQString(text),
              owner_);
}

int TApplication::Confirm(const std::string& text) {
  TConfirmBox box(QMessageBox::Question, "Confirm", ToQString(text),
                  QMessageBox::NoButton, owner_);
  box.setTextFormat(Qt::PlainText);
  // One role for all three: the button box would otherwise order them by
  // role as the desktop prefers, not as written.
  QPushButton* yes = box.addButton("&Yes", QMessageBox::ActionRole);
  QPushButton* no = box.addButton("&No", QMessageBox::ActionRole);
  QPushButton* all = box.addButton("&All", QMessageBox::ActionRole);
  box.setDefaultButton(yes);
  box.exec();
  const QAbstractButton* pressed = box.clickedButton();
  if (pressed == yes) return kModalResultYes;
  if (pressed == no) return kModalResultNo;
  if (pressed == all) return kModalResultAll;
  return kModalResultCancel;
}

void TApplication::ShowException(const std::exception& error) {
  ShowTextBox(QMessageBox::Critical, ToQString(title_), ToQString(error.what()),
              owner_);
}

TApplication& Application() {
  TApplication* instance = Instance();
  if (instance == nullptr) {
    throw std::logic_error("The application object does not exist");
  }
  return *instance;
}

bool HasApplication() { return Instance() != nullptr; }

TApplication& CreateApplication() {
  TApplication*& instance = Instance();
  if (instance == nullptr) instance = new TApplication();
  return *instance;
}

void DestroyApplication() {
  // Cleared first, so code run by the windows' destructors sees none.
  delete std::exchange(Instance(), nullptr);
}

}  // namespace tarnwick
