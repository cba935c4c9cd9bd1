#include "ide/exact_settings_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPlainTextEdit>

namespace tarnwick {

TExactSettingsDialog::TExactSettingsDialog(const TExactSettings& settings,
                                           QWidget* parent)
    : QDialog(parent),
      defines_(new QPlainTextEdit()),
      target_(new QComboBox()) {
  setWindowTitle("Project Settings");
  setObjectName("ProjectSettings");
  defines_->setObjectName("Defines");
  defines_->setPlainText(settings.defines.join('\n'));
  defines_->setTabChangesFocus(true);
  target_->setObjectName("Target");
  target_->setEditable(true);
  // Empty: the installed Free Pascal's own target.
  target_->addItems({"", "delphi-win32"});
  target_->setCurrentText(settings.target);
  auto* buttons =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* form = new QFormLayout(this);
  form->addRow("&Defines (one per line, NAME or NAME=VALUE):", defines_);
  form->addRow("&Target (empty: the installed compiler's):", target_);
  form->addRow(buttons);
}

TExactSettings TExactSettingsDialog::Settings() const {
  TExactSettings settings;
  for (const QString& line : defines_->toPlainText().split('\n')) {
    if (!line.trimmed().isEmpty()) settings.defines << line.trimmed();
  }
  settings.target = target_->currentText().trimmed();
  return settings;
}

}  // namespace tarnwick
