#include "ui/testing/file_dialog_script.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>

namespace tarnwick {

namespace {

void SetUserSettingsPath(const QString& folder) {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

}  // namespace

void ChooseFile(TModalScript& script, const QString& host_path) {
  script
      .Do([host_path](QWidget& window) {
        // The name box of Qt's own file dialog; a wrong window leaves the
        // "Open" step without its button, which the script reports.
        if (qobject_cast<QFileDialog*>(&window) == nullptr) return;
        if (auto* name = window.findChild<QLineEdit*>("fileNameEdit")) {
          name->setText(host_path);
        }
      })
      .Answer("Open");
}

TScopedSettingsFolder::TScopedSettingsFolder(const QString& folder) {
  SetUserSettingsPath(folder);
}

TScopedSettingsFolder::~TScopedSettingsFolder() {
  SetUserSettingsPath(
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

}  // namespace tarnwick
