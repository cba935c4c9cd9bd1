#include "forms/about_picture.h"

#include <QList>
#include <QPainter>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QRegion>
#include <cmath>
#include <tuple>
#include <utility>

namespace tarnwick {

namespace {

constexpr int kWidth = 141;
constexpr int kHeight = 78;
constexpr int kHorizon = 52;  // the lake's surface

// The 16 colours of the Windows VGA palette, in its order.
const QList<QRgb> kPalette = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
    0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
    0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};
enum TColour {
  kBlack,
  kMaroon,
  kGreen,
  kOlive,
  kNavy,
  kPurple,
  kTeal,
  kSilver,
  kGrey,
  kRed,
  kLime,
  kYellow,
  kBlue,
  kFuchsia,
  kAqua,
  kWhite,
};

QColor Colour(TColour c) { return QColor::fromRgb(kPalette[c]); }

// Rows `top`..`bottom` in one colour, or as a checkerboard of two, the
// 16-colour way of showing a shade in between.
void Band(QImage& image, int top, int bottom, TColour a, TColour b) {
  for (int y = top; y <= bottom; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      image.setPixel(x, y, kPalette[((x + y) & 1) != 0 ? a : b]);
    }
  }
}

void Fill(QPainter& painter, const QPolygon& polygon, TColour colour) {
  painter.setPen(Colour(colour));
  painter.setBrush(Colour(colour));
  painter.drawPolygon(polygon);
}

// `polygon`'s reflection in the lake: mirrored at the surface, half as
// tall, and drawn on every other row only, so the water shows between.
void Reflect(QPainter& painter, const QPolygon& polygon, TColour colour) {
  QPolygon mirrored;
  for (const QPoint& p : polygon) {
    mirrored << QPoint(p.x(), kHorizon + (kHorizon - p.y()) / 2);
  }
  QRegion rows;
  for (int y = kHorizon + 1; y < kHeight; y += 2) {
    rows += QRect(0, y, kWidth, 1);
  }
  painter.save();
  painter.setClipRegion(rows, Qt::IntersectClip);
  Fill(painter, mirrored, colour);
  painter.restore();
}

void HLine(QPainter& painter, int x0, int x1, int y, TColour colour) {
  painter.fillRect(x0, y, x1 - x0 + 1, 1, Colour(colour));
}

}  // namespace

QImage AboutPicture() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);

  // Sunset sky, darkest at the top.
  Band(image, 0, 15, kNavy, kNavy);
  Band(image, 16, 19, kNavy, kPurple);
  Band(image, 20, 26, kPurple, kPurple);
  Band(image, 27, 29, kPurple, kMaroon);
  Band(image, 30, 36, kMaroon, kMaroon);
  Band(image, 37, 39, kMaroon, kRed);
  Band(image, 40, 45, kRed, kRed);
  Band(image, 46, 48, kRed, kYellow);
  Band(image, 49, kHorizon, kYellow, kYellow);
  // The lake mirrors it, brightest at the shore line.
  Band(image, kHorizon + 1, 55, kRed, kRed);
  Band(image, 56, 57, kRed, kMaroon);
  Band(image, 58, 62, kMaroon, kMaroon);
  Band(image, 63, 64, kMaroon, kPurple);
  Band(image, 65, 69, kPurple, kPurple);
  Band(image, 70, 71, kPurple, kNavy);
  Band(image, 72, kHeight - 1, kNavy, kNavy);

  for (QPoint star :
       {QPoint(12, 5), QPoint(30, 9), QPoint(47, 4), QPoint(66, 11),
        QPoint(84, 7), QPoint(118, 6), QPoint(131, 12), QPoint(101, 14)}) {
    image.setPixel(star, kPalette[kWhite]);
  }

  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setClipRect(2, 2, kWidth - 4, kHeight - 4);

  // The sun setting between the ranges, cut by three stripes.
  constexpr int kSunX = 91;
  constexpr int kSunY = 46;
  constexpr int kSunRadius = 11;
  painter.save();
  painter.setClipRect(0, 0, kWidth, kHorizon + 1, Qt::IntersectClip);
  painter.setPen(Colour(kYellow));
  painter.setBrush(Colour(kYellow));
  painter.drawEllipse(QPoint(kSunX, kSunY), kSunRadius, kSunRadius);
  painter.restore();
  for (int y : {41, 45, 49}) {
    const int dy = y - kSunY;
    const int half =
        static_cast<int>(std::sqrt(kSunRadius * kSunRadius - dy * dy));
    HLine(painter, kSunX - half, kSunX + half, y, kRed);
  }

  // The far range on the left, its reflection, and snow on its summit.
  const QPolygon far_range({QPoint(0, kHorizon), QPoint(0, 40), QPoint(12, 33),
                            QPoint(20, 37), QPoint(36, 18), QPoint(46, 28),
                            QPoint(54, 24), QPoint(64, 36), QPoint(70, 33),
                            QPoint(82, kHorizon)});
  Fill(painter, far_range, kNavy);
  Reflect(painter, far_range, kNavy);
  Fill(painter,
       QPolygon({QPoint(36, 18), QPoint(31, 23), QPoint(34, 22), QPoint(36, 24),
                 QPoint(39, 22), QPoint(41, 23)}),
       kWhite);
  Fill(painter,
       QPolygon(
           {QPoint(54, 24), QPoint(51, 27), QPoint(54, 26), QPoint(56, 27)}),
       kSilver);

  // The near range on the right, darker, and its reflection.
  const QPolygon near_range({QPoint(100, kHorizon), QPoint(108, 40),
                             QPoint(112, 43), QPoint(122, 27), QPoint(132, 38),
                             QPoint(138, 34), QPoint(140, 36),
                             QPoint(140, kHorizon)});
  Fill(painter, near_range, kBlack);
  Reflect(painter, near_range, kBlack);
  Fill(painter,
       QPolygon({QPoint(122, 27), QPoint(117, 33), QPoint(120, 32),
                 QPoint(122, 34), QPoint(125, 32), QPoint(127, 33)}),
       kSilver);

  // The sun's reflection, broken by waves, and a few ripples.
  for (auto [y, half] :
       {std::pair{54, 10}, {56, 7}, {60, 5}, {64, 3}, {70, 1}}) {
    HLine(painter, kSunX - half, kSunX + half, y, kYellow);
  }
  for (auto [x0, x1, y] : {std::tuple{20, 34, 58},
                           {44, 62, 62},
                           {108, 124, 60},
                           {30, 40, 66},
                           {112, 120, 68}}) {
    HLine(painter, x0, x1, y, kTeal);
  }

  // A grassy bank in the foreground with a fir on it.
  Fill(painter,
       QPolygon({QPoint(0, 77), QPoint(0, 64), QPoint(10, 65), QPoint(24, 69),
                 QPoint(36, 73), QPoint(44, 77)}),
       kGreen);
  HLine(painter, 0, 9, 64, kLime);
  HLine(painter, 10, 22, 65, kOlive);
  for (int tier = 0; tier < 4; ++tier) {
    const int top = 46 + tier * 5;
    Fill(painter,
         QPolygon({QPoint(14, top), QPoint(14 - 3 - tier, top + 6),
                   QPoint(14 + 3 + tier, top + 6)}),
         kBlack);
  }
  HLine(painter, 13, 15, 67, kMaroon);

  // A raised frame, as on a button.
  painter.setClipping(false);
  HLine(painter, 0, kWidth - 1, 0, kWhite);
  painter.fillRect(0, 0, 1, kHeight, Colour(kWhite));
  HLine(painter, 0, kWidth - 1, kHeight - 1, kBlack);
  painter.fillRect(kWidth - 1, 0, 1, kHeight, Colour(kBlack));
  HLine(painter, 1, kWidth - 2, 1, kSilver);
  painter.fillRect(1, 1, 1, kHeight - 2, Colour(kSilver));
  HLine(painter, 1, kWidth - 2, kHeight - 2, kGrey);
  painter.fillRect(kWidth - 2, 1, 1, kHeight - 2, Colour(kGrey));
  painter.end();

  // Every pixel is a palette colour, so the nearest match is exact.
  return image.convertToFormat(QImage::Format_Indexed8, kPalette);
}

}  // namespace tarnwick
