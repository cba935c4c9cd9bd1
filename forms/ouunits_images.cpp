#include "forms/ouunits_images.h"

#include <array>
#include <cmath>
#include <map>

namespace tarnwick {

namespace {

using TPixelMap = std::array<const char*, kUnitListPictureSize>;
using TPalette = std::map<char, QRgb>;

constexpr QRgb kClear = 0x00000000;

// "." is transparent; every other letter takes its colour from the palette
// of the state drawn.
QImage Paint(const TPixelMap& rows, const TPalette& palette) {
  QImage image(kUnitListPictureSize, kUnitListPictureSize,
               QImage::Format_ARGB32);
  image.fill(kClear);
  for (int y = 0; y < kUnitListPictureSize; ++y) {
    for (int x = 0; x < kUnitListPictureSize && rows[y][x] != '\0'; ++x) {
      auto colour = palette.find(rows[y][x]);
      if (colour != palette.end()) image.setPixel(x, y, colour->second);
    }
  }
  return image;
}

// A pear-shaped bulb on a screw base; "r" marks the rays of its glow.
constexpr TPixelMap kBulb = {
    "..r..........r..",  //
    "...r..####..r...",  //
    "....##aaaa##....",  //
    "...#aawaaaaa#...",  //
    "...#awwaaaaa#...",  //
    "rr#aawaaaaaaa#rr",  //
    "..#aaaaaaaaaa#..",  //
    "..#aaaaaaaaaa#..",  //
    "...#aaaaaaaa#...",  //
    "..r.#aaaaaa#.r..",  //
    ".r...#aaaa#...r.",  //
    ".....#mmmm#.....",  //
    ".....#dddd#.....",  //
    ".....#mmmm#.....",  //
    "......#dd#......",  //
    "................",  //
};

QImage Bulb(bool hot) {
  if (hot) {
    return Paint(kBulb, {{'#', 0xFFB06000},
                         {'a', 0xFFFFFF00},
                         {'w', 0xFFFFFFFF},
                         {'r', 0xFFFFC000},
                         {'m', 0xFFC0C0C0},
                         {'d', 0xFF606060}});
  }
  // Unlit: pale glass, no glow.
  return Paint(kBulb, {{'#', 0xFF505050},
                       {'a', 0xFFE8E8D0},
                       {'w', 0xFFFFFFFF},
                       {'m', 0xFFA8A8A8},
                       {'d', 0xFF505050}});
}

// A sheet of paper with a folded corner and lines of text.
constexpr TPixelMap kPage = {
    "................",  //
    "..#######.......",  //
    "..#wwwww##......",  //
    "..#wwwww#w#.....",  //
    "..#wwwww####....",  //
    "..#wlllllww#....",  //
    "..#wwwwwwww#....",  //
    "..#wlllllll#....",  //
    "..#wwwwwwww#....",  //
    "..#wllllllw#....",  //
    "..#wwwwwwww#....",  //
    "..#wlllllll#....",  //
    "..#wwwwwwww#....",  //
    "..#wwwwwwww#....",  //
    "..##########....",  //
    "................",  //
};

QImage Page(bool hot) {
  return Paint(kPage, {{'#', hot ? 0xFF000080 : 0xFF404040},
                       {'w', 0xFFFFFFFF},
                       {'l', hot ? 0xFF0000FF : 0xFF808080}});
}

// A red dot in a grey ring, drawn by distance from the centre.
QImage Dot(bool hot) {
  const QRgb ring_edge = hot ? 0xFF707070 : 0xFF404040;
  const QRgb ring = hot ? 0xFFD8D8D8 : 0xFF909090;
  const QRgb dot = hot ? 0xFFFF2020 : 0xFFB00000;
  const QRgb shine = hot ? 0xFFFFC0C0 : 0xFFE06060;
  QImage image(kUnitListPictureSize, kUnitListPictureSize,
               QImage::Format_ARGB32);
  image.fill(kClear);
  const double centre = (kUnitListPictureSize - 1) / 2.0;
  for (int y = 0; y < kUnitListPictureSize; ++y) {
    for (int x = 0; x < kUnitListPictureSize; ++x) {
      const double d = std::hypot(x - centre, y - centre);
      if (d <= 4.0) {
        image.setPixel(x, y, dot);
      } else if (d <= 6.0) {
        image.setPixel(x, y, ring);
      } else if (d <= 7.3) {
        image.setPixel(x, y, ring_edge);
      }
    }
  }
  // A glint on the dot's upper left.
  image.setPixel(6, 5, shine);
  image.setPixel(5, 6, shine);
  image.setPixel(6, 6, shine);
  return image;
}

// A drawing pin seen from the side, pointing down to the left.
constexpr TPixelMap kPin = {
    "................",  //
    ".........##.....",  //
    "........#hh#....",  //
    ".......#hhhh#...",  //
    "......#hhhhhh#..",  //
    ".......#hhhhhh#.",  //
    "......##hhhhh#..",  //
    ".....#hh#hhh#...",  //
    "....#hhhh###....",  //
    ".....#hhh#......",  //
    "....s.###.......",  //
    "...s............",  //
    "..s.............",  //
    ".s..............",  //
    "................",  //
    "................",  //
};

QImage Pin(bool hot) {
  return Paint(kPin, {{'#', hot ? 0xFF004000 : 0xFF303030},
                      {'h', hot ? 0xFF00E000 : 0xFF008000},
                      {'s', hot ? 0xFF606060 : 0xFF808080}});
}

}  // namespace

std::vector<QImage> UnitListPictures(bool hot) {
  return {Bulb(hot), Page(hot), Dot(hot), Pin(hot)};
}

}  // namespace tarnwick
