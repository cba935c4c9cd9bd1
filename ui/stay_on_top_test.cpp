/*
 * Checks, for both a shown and a hidden window, that switching to stay-on-top and back keeps the
 * window's geometry and its visibility, since SetStayOnTop shows the window again only when it was
 * visible before.
 */
#include "ui/stay_on_top.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace tarnwick {
namespace {

TEST(StayOnTopTest, TogglingKeepsPlaceSizeAndVisibility) {
  struct {
    const char* label;
    bool visible;
  } const kCases[] = {{"shown", true}, {"hidden", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    QWidget window;
    window.setGeometry(650, 100, 150, 500);
    window.setVisible(c.visible);
    const QRect geometry = window.geometry();

    SetStayOnTop(window, true);
    EXPECT_TRUE(IsStayOnTop(window));
    EXPECT_EQ(window.isVisible(), c.visible);
    EXPECT_EQ(window.geometry(), geometry);

    SetStayOnTop(window, false);
    EXPECT_FALSE(IsStayOnTop(window));
    EXPECT_EQ(window.isVisible(), c.visible);
    EXPECT_EQ(window.geometry(), geometry);
  }
}

}  // namespace
}  // namespace tarnwick
