#include "ui/panel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMargins>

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

// Outer lowered, inner raised: the outer ring is dark at the top left and
// light at the bottom right, the inner ring the other way round.
TEST(PanelTest, DrawsTheOuterBevelOutsideTheInner) {
  TPanel panel;
  panel.SetBevelOuter(TPanel::kLowered);
  panel.SetBevelInner(TPanel::kRaised);
  panel.resize(20, 10);
  const QImage image = panel.grab().toImage();
  const QRgb light = panel.palette().color(QPalette::Light).rgb();
  const QRgb dark = panel.palette().color(QPalette::Dark).rgb();
  ASSERT_NE(light, dark);
  struct {
    const char* label;
    int x, y;
    QRgb colour;
  } const kPixels[] = {
      {"outer top", 5, 0, dark},     {"outer left", 0, 5, dark},
      {"outer bottom", 5, 9, light}, {"outer right", 19, 5, light},
      {"inner top", 5, 1, light},    {"inner left", 1, 5, light},
      {"inner bottom", 5, 8, dark},  {"inner right", 18, 5, dark},
  };
  for (const auto& p : kPixels) {
    SCOPED_TRACE(p.label);
    EXPECT_EQ(image.pixel(p.x, p.y), p.colour);
  }
}

}  // namespace
}  // namespace tarnwick
