#include "ui/panel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMargins>
#include <vector>

namespace tarnwick {
namespace {

TEST(PanelTest, ContentsMarginsCoverBevelsAndBorder) {
  struct {
    const char* label;
    TPanel::TBevel inner, outer;
    int bevel_width, border_width, margin;
  } const kCases[] = {
      {"default: raised outer", TPanel::kNone, TPanel::kRaised, 1, 0, 1},
      {"no bevel, border 8", TPanel::kNone, TPanel::kNone, 1, 8, 8},
      {"two bevels", TPanel::kRaised, TPanel::kLowered, 1, 0, 2},
      {"inner only, wide", TPanel::kLowered, TPanel::kNone, 2, 3, 5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TPanel panel;
    panel.SetBevelInner(c.inner);
    panel.SetBevelOuter(c.outer);
    panel.SetBevelWidth(c.bevel_width);
    panel.SetBorderWidth(c.border_width);
    const int m = c.margin;
    EXPECT_EQ(panel.contentsMargins(), QMargins(m, m, m, m));
  }
}

TEST(PanelTest, FormDescriptionsNameBevelsAsTheFrameworkDoes) {
  struct {
    const char* name;
    TPanel::TBevel bevel;
  } const kCases[] = {{"bvNone", TPanel::kNone},
                      {"bvLowered", TPanel::kLowered},
                      {"bvRaised", TPanel::kRaised},
                      {"raised", TPanel::kNone}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TPanel panel;
    EXPECT_TRUE(panel.setProperty("BevelOuter", QString(c.name)));
    EXPECT_EQ(panel.BevelOuter(), c.bevel);
  }
}

// The rings a panel draws, read from its edges inward along the middle of
// each side, must be the ones its settings make, and end where its contents
// margin says: outer bevel, then border, then inner bevel, then contents.
// A raised ring is light at the top and left and dark at the bottom and
// right; a lowered one the other way round.
TEST(PanelTest, DrawsItsRingsWhereItsContentsMarginSays) {
  struct {
    const char* label;
    TPanel::TBevel outer, inner;
    int bevel_width, border_width;
  } const kCases[] = {
      {"outer lowered, inner raised", TPanel::kLowered, TPanel::kRaised, 1, 0},
      {"default raised outer", TPanel::kRaised, TPanel::kNone, 1, 0},
      {"inner lowered only", TPanel::kNone, TPanel::kLowered, 1, 0},
      {"border between the bevels", TPanel::kRaised, TPanel::kLowered, 1, 3},
      {"wide bevels", TPanel::kLowered, TPanel::kRaised, 3, 0},
      {"wide bevels and a border", TPanel::kRaised, TPanel::kRaised, 2, 2},
      {"border only", TPanel::kNone, TPanel::kNone, 2, 4},
  };
  enum TSide { kTop, kLeft, kBottom, kRight };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TPanel panel;
    panel.SetBevelOuter(c.outer);
    panel.SetBevelInner(c.inner);
    panel.SetBevelWidth(c.bevel_width);
    panel.SetBorderWidth(c.border_width);
    panel.resize(40, 30);
    const QImage image = panel.grab().toImage();
    const QRgb light = panel.palette().color(QPalette::Light).rgb();
    const QRgb dark = panel.palette().color(QPalette::Dark).rgb();
    const QRgb background = image.pixel(20, 15);
    ASSERT_NE(light, dark);
    ASSERT_NE(background, light);
    ASSERT_NE(background, dark);

    // The colour of a ring of `bevel` on `side`; the background for none.
    auto ring = [&](TPanel::TBevel bevel, TSide side) {
      if (bevel == TPanel::kNone) return background;
      const bool top_left = side == kTop || side == kLeft;
      return (bevel == TPanel::kRaised) == top_left ? light : dark;
    };
    const int margin = panel.contentsMargins().left();
    for (TSide side : {kTop, kLeft, kBottom, kRight}) {
      SCOPED_TRACE(side);
      std::vector<QRgb> expected;
      const int outer = c.outer == TPanel::kNone ? 0 : c.bevel_width;
      const int inner = c.inner == TPanel::kNone ? 0 : c.bevel_width;
      expected.insert(expected.end(), outer, ring(c.outer, side));
      expected.insert(expected.end(), c.border_width, background);
      expected.insert(expected.end(), inner, ring(c.inner, side));
      ASSERT_EQ(static_cast<int>(expected.size()), margin);
      expected.push_back(background);  // the first pixel of the contents
      for (int depth = 0; depth <= margin; ++depth) {
        SCOPED_TRACE(depth);
        const QPoint at = side == kTop      ? QPoint(20, depth)
                          : side == kLeft   ? QPoint(depth, 15)
                          : side == kBottom ? QPoint(20, 29 - depth)
                                            : QPoint(39 - depth, 15);
        EXPECT_EQ(image.pixel(at), expected[static_cast<size_t>(depth)]);
      }
    }
  }
}

}  // namespace
}  // namespace tarnwick
