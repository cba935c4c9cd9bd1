// The add-in's application object: its own view of the process's shared
// QApplication, standing in for the framework's application object.
//
// It owns the add-in's windows ("owned by the application object"), and it
// alone: each is a top-level window whose parent on screen is the owner
// window, the host's main window, but which outlives that window and is
// destroyed at the latest when the application object is, so the add-in
// tears down all its windows at unload while its code is still loaded. It also
// owns the QApplication if it had to create one, and installs the message pump
// of the platform layer.
//
// One instance per process, made by CreateApplication() in the add-in's
// start-up steps and destroyed by DestroyApplication() as the last shutdown
// step; Application() reaches it in between. Used on the GUI thread only.
#ifndef TARNWICK_UI_APPLICATION_H_
#define TARNWICK_UI_APPLICATION_H_

#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QApplication;
class QDialog;

namespace tarnwick {

// Modal results, as the framework numbers them.
inline constexpr int kModalResultNone = 0;
inline constexpr int kModalResultOk = 1;
inline constexpr int kModalResultCancel = 2;
inline constexpr int kModalResultYes = 6;
inline constexpr int kModalResultNo = 7;
inline constexpr int kModalResultAll = 8;

class TApplication {
 public:
  // Uses the process's QApplication, or creates one when there is none.
  TApplication();
  // Destroys the owned windows, restores the previous message pump, and
  // destroys the QApplication only if this object created it.
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The host's main-window handle (a QWidget* passed as an opaque pointer),
  // or null for none. Windows owned from now on get it as parent; windows
  // already owned keep theirs.
  void SetOwnerWindow(void* handle);
  QWidget* OwnerWindow() const { return owner_; }

  // The caption of the standard error box.
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }

  // Creates a window owned by the application object. The caller may delete
  // it earlier; otherwise DestroyWindows() does.
  template <class T, class... Args>
  T* CreateForm(Args&&... args) {
    auto form = std::make_unique<T>(std::forward<Args>(args)...);
    Own(*form);
    return form.release();
  }
  // Makes `window` a top-level window of the owner window and takes it
  // into the application object's ownership.
  void Own(QWidget& window);
  // Destroys every owned window that still exists.
  void DestroyWindows();
  // How many owned windows still exist.
  int WindowCount() const;

  // Runs `dialog` modally and returns its modal result: what it passed to
  // done(), with a rejected dialog (close box) giving kModalResultCancel.
  int ShowModal(QDialog& dialog);
  // A plain message box with an OK button; an empty caption shows Title().
  // The text is shown literally.
  void MessageBox(const std::string& text, const std::string& caption);
  // The confirmation box: caption "Confirm", a question icon and the
  // buttons "&Yes", "&No" and "&All", in that order. Returns
  // kModalResultYes, kModalResultNo or kModalResultAll, and
  // kModalResultCancel when it is closed otherwise (close box, Escape).
  // The text is shown literally.
  int Confirm(const std::string& text);
  // The standard error box: the error's message unchanged, under Title().
  void ShowException(const std::exception& error);

 private:
  std::unique_ptr<QApplication> own_qt_application_;
  std::function<void()> previous_pump_;
  QPointer<QWidget> owner_;
  std::vector<QPointer<QWidget>> windows_;
  std::string title_ = "Error";
};

// The process's application object; throws std::logic_error when there is
// none, so a window made outside start-up and shutdown fails loudly.
TApplication& Application();
bool HasApplication();
// Creates the process's application object (once; later calls return it).
TApplication& CreateApplication();
// Destroys it, with its windows; does nothing when there is none.
void DestroyApplication();

}  // namespace tarnwick

#endif  // TARNWICK_UI_APPLICATION_H_
