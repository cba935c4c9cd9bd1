// The "Project Settings" dialog: the symbols that exact mode defines, one
// per line, and the target. OK saves them beside the project (see
// TExactSettings); Cancel leaves the file as it was. Modal, made on the
// stack by the main window's command.
#ifndef TARNWICK_IDE_EXACT_SETTINGS_DIALOG_H_
#define TARNWICK_IDE_EXACT_SETTINGS_DIALOG_H_

#include <QDialog>

#include "ide/exact_settings.h"

class QComboBox;
class QPlainTextEdit;

namespace tarnwick {

class TExactSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  TExactSettingsDialog(const TExactSettings& settings, QWidget* parent);

  TExactSettings Settings() const;

 private:
  QPlainTextEdit* defines_;
  QComboBox* target_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_EXACT_SETTINGS_DIALOG_H_
