// Test helpers for the open-file dialog (ui/open_dialog.h), played through
// TModalScript: choosing a file as a user would, and keeping the file
// dialog's remembered folders out of the real home folder.
#ifndef TARNWICK_UI_TESTING_FILE_DIALOG_SCRIPT_H_
#define TARNWICK_UI_TESTING_FILE_DIALOG_SCRIPT_H_

#include <QString>

#include "ui/testing/modal_script.h"

namespace tarnwick {

// Adds two steps to `script`: type `host_path` into the file dialog's name
// box, then press "Open".
void ChooseFile(TModalScript& script, const QString& host_path);

// Qt's file dialog saves its history and folders to the user's settings
// file when it closes. For the object's lifetime, user settings go to
// `folder` instead; afterwards they go to the user's usual place again.
class TScopedSettingsFolder {
 public:
  explicit TScopedSettingsFolder(const QString& folder);
  ~TScopedSettingsFolder();
  TScopedSettingsFolder(const TScopedSettingsFolder&) = delete;
  TScopedSettingsFolder& operator=(const TScopedSettingsFolder&) = delete;
};

}  // namespace tarnwick

#endif  // TARNWICK_UI_TESTING_FILE_DIALOG_SCRIPT_H_
