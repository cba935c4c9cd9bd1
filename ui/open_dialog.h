// The framework's open-file dialog: a component that shows nothing until
// Execute() runs the file dialog modally over its owner window. It sets no
// filter, title or initial folder, so the dialog's own defaults apply. The
// file chosen is kept as a Windows path ("C:\Work\Units\Main.pas") and is
// offered again by the next Execute(); a cancel keeps the previous choice.
//
// Qt's own file dialog is used, never the desktop's native one: it is a
// modal QDialog like every other window of the add-in, so tests and the
// end-to-end runs answer it through Qt. Any name may be typed, as the
// system dialog allows without its "file must exist" option.
//
// Owned by its form (a member), which must outlive it; each Execute() makes
// a fresh file dialog and destroys it before returning.
#ifndef TARNWICK_UI_OPEN_DIALOG_H_
#define TARNWICK_UI_OPEN_DIALOG_H_

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

namespace tarnwick {

class TOpenDialog {
 public:
  explicit TOpenDialog(QWidget* owner = nullptr) : owner_(owner) {}

  // Shows the dialog; true when the user chose a file, false on cancel.
  bool Execute();
  // The last file chosen, as a Windows path; empty before the first.
  const std::string& FileName() const { return file_name_; }

 private:
  QPointer<QWidget> owner_;
  std::string file_name_;
  // The same choice as a host path, for selecting it again.
  QString host_file_;
};

}  // namespace tarnwick

#endif  // TARNWICK_UI_OPEN_DIALOG_H_
