// TQtWindows: the add-in's real windows, from the forms and widget layers,
// behind the shell's TAddInWindows. The library's constructor makes the one
// instance and injects it at start-up; its destructor deletes it after the
// last shutdown step.
//
// It owns the state of the find and replace commands (their latest dialogs
// and the editor found last); the windows themselves belong to the
// application object.
#ifndef TARNWICK_SHELL_QT_WINDOWS_H_
#define TARNWICK_SHELL_QT_WINDOWS_H_

#include <string>

#include "shell/find_replace.h"
#include "shell/windows.h"

namespace tarnwick {

class TQtWindows : public TAddInWindows {
 public:
  void CreateApplication() override;
  void SetApplicationHandle(TWindowHandle handle) override;
  void DestroyApplication() override;
  int ShowAboutBox(const std::string& caption) override;
  void OpenUnitList() override;
  void ShowDirectoryList() override;
  void RunGlobalFind() override;
  void RunGlobalReplace() override;

 private:
  TGlobalFindReplace find_replace_;
};

}  // namespace tarnwick

#endif  // TARNWICK_SHELL_QT_WINDOWS_H_
