// Draws tarnwick-ide's icon from the About box's picture: the square
// around the setting sun, in the picture's raised frame, saved as a PNG of
// the asked size. Run at build time; needs no display.
//   make_icon SIZE FILE
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "forms/about_picture.h"

namespace {

constexpr int kTile = 64;         // the square taken from the picture
constexpr int kSunX = 91;         // its centre column: the sun
constexpr int kBottomMargin = 2;  // the picture's frame below the bank

// The picture's square around the sun, with the same two-pixel raised
// frame as the picture, at its own pixel size.
QImage Tile() {
  const QImage picture =
      tarnwick::AboutPicture().convertToFormat(QImage::Format_ARGB32);
  const int inner = kTile - 4;
  const int left = kSunX - inner / 2;
  const int top = picture.height() - kBottomMargin - inner;
  QImage tile(kTile, kTile, QImage::Format_ARGB32);
  QPainter painter(&tile);
  painter.drawImage(QPoint(2, 2), picture, QRect(left, top, inner, inner));
  const int last = kTile - 1;
  painter.fillRect(0, 0, kTile, 1, Qt::white);
  painter.fillRect(0, 0, 1, kTile, Qt::white);
  painter.fillRect(1, 1, kTile - 2, 1, QColor(0xC0, 0xC0, 0xC0));
  painter.fillRect(1, 1, 1, kTile - 2, QColor(0xC0, 0xC0, 0xC0));
  painter.fillRect(0, last, kTile, 1, Qt::black);
  painter.fillRect(last, 0, 1, kTile, Qt::black);
  painter.fillRect(1, last - 1, kTile - 2, 1, QColor(0x80, 0x80, 0x80));
  painter.fillRect(last - 1, 1, 1, kTile - 2, QColor(0x80, 0x80, 0x80));
  return tile;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::atoi(argv[1]) < 16) {
    std::fputs("usage: make_icon SIZE FILE\n", stderr);
    return 2;
  }
  const int size = std::atoi(argv[1]);
  // Whole multiples keep the pixels sharp; smaller icons are smoothed.
  const Qt::TransformationMode mode =
      size % kTile == 0 ? Qt::FastTransformation : Qt::SmoothTransformation;
  const QImage icon = Tile().scaled(size, size, Qt::IgnoreAspectRatio, mode);
  if (!icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
