// An image control as the framework has it: shows one picture, at its
// natural size from the top-left corner or stretched to the control's size,
// pixel for pixel without smoothing, so a 16-colour picture keeps its
// colours. The control keeps the picture as given. Owned by its parent.
#ifndef TARNWICK_UI_IMAGE_H_
#define TARNWICK_UI_IMAGE_H_

#include <QImage>
#include <QWidget>

namespace tarnwick {

class TImage : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)

 public:
  explicit TImage(QWidget* parent = nullptr);

  const QImage& Picture() const { return picture_; }
  void SetPicture(QImage picture);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool stretch);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  bool stretch_ = false;
};

}  // namespace tarnwick

#endif  // TARNWICK_UI_IMAGE_H_
