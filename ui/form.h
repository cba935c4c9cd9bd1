// The base of the add-in's windows, standing in for the framework's form:
// a QDialog (so any form can be shown modally) with the framework's form
// font, its placement on showing, its border styles, and its keyboard
// rule that Escape does nothing on a form without a cancel button (none of
// ours has one). Whoever creates a form owns it; usually that is the
// application object (TApplication::CreateForm).
#ifndef TARNWICK_UI_FORM_H_
#define TARNWICK_UI_FORM_H_

#include <QDialog>
#include <QFont>

namespace tarnwick {

// Where a form goes each time it is shown.
enum class TFormPosition {
  kDesigned,      // where it was put (or where Qt puts a new window)
  kScreenCenter,  // centred on the screen
};

// "MS Sans Serif", height -11 (8 point): the form font of the Delphi forms.
// Systems without it fall back to a similar sans-serif face.
QFont FormFont();

class TForm : public QDialog {
  Q_OBJECT

 public:
  explicit TForm(QWidget* parent = nullptr);

  void SetPosition(TFormPosition position) { position_ = position; }
  TFormPosition Position() const { return position_; }

  // The dialog border: the current size becomes fixed, not resizable.
  void SetDialogBorder();

  void setVisible(bool visible) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TFormPosition position_ = TFormPosition::kDesigned;
};

}  // namespace tarnwick

#endif  // TARNWICK_UI_FORM_H_
