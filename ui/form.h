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
#include <QRect>
#include <optional>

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
  // An ordinary sizeable window rather than a dialog: a window manager
  // gives it the usual minimise and maximise buttons.
  void SetSizeableWindow();

  // Places the window so that its outer rectangle, the window manager's
  // frame included, is `outer`: now, and again when the frame's size
  // becomes known (a frame arrives after the first showing). A screen-
  // centred form is centred by its frame the same way.
  void SetFrameGeometry(const QRect& outer);

  void setVisible(bool visible) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // The frame's extra width and height around the client area, as far as
  // Qt knows it now (nothing without a window manager).
  QSize FrameSize() const;
  void Place();

  TFormPosition position_ = TFormPosition::kDesigned;
  std::optional<QRect> outer_;
  QSize placed_with_frame_;  // the frame size of the last placement
  bool awaiting_frame_ = false;
};

}  // namespace tarnwick

#endif  // TARNWICK_UI_FORM_H_
