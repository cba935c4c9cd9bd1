// An image list as the framework has it: a row of pictures of one size,
// each with transparency (an alpha channel stands in for the mask), picked
// by index by the controls that use the list, such as tool buttons.
//
// A non-visual component: a QObject owned by its form, living as long as
// the form. The controls that show its pictures only borrow it.
#ifndef TARNWICK_UI_IMAGE_LIST_H_
#define TARNWICK_UI_IMAGE_LIST_H_

#include <QImage>
#include <QObject>
#include <vector>

namespace tarnwick {

class TImageList : public QObject {
  Q_OBJECT

 public:
  // The framework's default picture size is 16 x 16.
  explicit TImageList(QObject* parent = nullptr, int width = 16,
                      int height = 16);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return static_cast<int>(images_.size()); }

  // Appends `image`, converted to 32-bit with alpha, and returns its index.
  // Throws std::invalid_argument when it is not the list's size.
  int Add(const QImage& image);
  // The picture at `index`; a null image when there is none, so a control
  // pointing past the end shows nothing, as the framework's do.
  QImage Image(int index) const;

 private:
  int width_;
  int height_;
  std::vector<QImage> images_;
};

}  // namespace tarnwick

#endif  // TARNWICK_UI_IMAGE_LIST_H_
