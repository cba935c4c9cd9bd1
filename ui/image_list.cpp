/*
 * Holds pictures of one fixed size. Add rejects an image of any other size with
 * std::invalid_argument, stores the rest as ARGB32 and returns the new index. Image returns a null
 * QImage for any index out of range.
 */
#include "ui/image_list.h"

#include <stdexcept>
#include <string>

namespace tarnwick {

TImageList::TImageList(QObject* parent, int width, int height)
    : QObject(parent), width_(width), height_(height) {}

int TImageList::Add(const QImage& image) {
  if (image.width() != width_ || image.height() != height_) {
    throw std::invalid_argument(
        "An image list of " + std::to_string(width_) + "x" +
        std::to_string(height_) + " pictures cannot take one of " +
        std::to_string(image.width()) + "x" + std::to_string(image.height()));
  }
  images_.push_back(image.convertToFormat(QImage::Format_ARGB32));
  // After the push the new picture is last, so the first Add returns 0.
  return Count() - 1;
}

QImage TImageList::Image(int index) const {
  if (index < 0 || index >= Count()) return {};
  return images_[index];
}

}  // namespace tarnwick
