// The IDE program as a whole: the main window, the services object the
// add-in sees, and the add-in's loader, put together in the order the
// add-in relies on.
//
// Start: the shared memory manager is installed unless one is, the main
// window shows, the add-in loads (its "Registering..." notice shows) and
// its entry point runs; then the project, if any, opens and the add-in is
// told. A missing or broken add-in library is reported and the IDE runs on
// without it.
// Exit (the main window closing, after every modified file was saved or
// let go): the add-in's termination procedure, the release of its expert
// and notifiers, dlclose ("Unregistering..."); the window goes with this
// object, before the QApplication, which the caller owns.
#ifndef TARNWICK_IDE_IDE_H_
#define TARNWICK_IDE_IDE_H_

#include <QString>
#include <memory>
#include <string>

#include "host/host_ref.h"
#include "ide/addin_loader.h"

namespace tarnwick {

class THostServices;
class TIdeMainWindow;

class TIde {
 public:
  // Needs the QApplication.
  TIde();
  // Unloads the add-in if the window did not close, then destroys the
  // window.
  ~TIde();
  TIde(const TIde&) = delete;
  TIde& operator=(const TIde&) = delete;

  // The add-in library found from the program's folder (the installed
  // private folder, else ../lib/libtarnwick.so; see addin_path.h), or
  // $TARNWICK_IDE_ADDIN when set.
  static std::string DefaultAddInPath();

  // Shows the main window and loads the add-in at `addin_path` (none when
  // empty). False when the add-in could not be loaded; the message was
  // shown and the IDE runs all the same.
  bool Start(const std::string& addin_path);
  // Opens a project; see TIdeMainWindow::OpenProject.
  bool OpenProject(const QString& host_path);
  // Terminates and unloads the add-in; nothing when it is not loaded.
  void UnloadAddIn();

  TIdeMainWindow& MainWindow() const { return *window_; }
  THostServices& Services() const { return *services_; }
  const TAddInLoader& AddIn() const { return loader_; }

 private:
  std::unique_ptr<TIdeMainWindow> window_;
  THostRef<THostServices> services_;
  TAddInLoader loader_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_IDE_H_
