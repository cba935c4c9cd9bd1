/*
 * Tests the status bar's panel geometry, text written through the TStatusBar interface, and index
 * checks. Ink counts the pixels inside a rectangle, its outer row and column excluded, that differ
 * from the pixel two in from its corner, so an empty panel counts zero and one with text counts
 * more.
 */
#include "ui/status_bar.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/errors.h"
#include "platform/progress.h"

namespace tarnwick {
namespace {

// How many pixels of `rect` differ from its top-left inner pixel: ink.
int Ink(const QImage& image, const QRect& rect) {
  const QRgb background = image.pixel(rect.left() + 2, rect.top() + 2);
  int ink = 0;
  for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
    for (int x = rect.left() + 1; x < rect.right(); ++x) {
      ink += image.pixel(x, y) != background ? 1 : 0;
    }
  }
  return ink;
}

TEST(StatusBarTest, PanelsHaveTheirWidthsAndTheLastReachesTheEdge) {
  TStatusBarWidget bar;
  // Set through the Qt property, as form descriptions do, and read back as the same text.
  bar.setProperty("PanelWidths", "50,50,50");
  bar.resize(134, 19);
  ASSERT_EQ(bar.PanelCount(), 3);
  EXPECT_EQ(bar.property("PanelWidths").toString(), "50,50,50");
  struct {
    int index;
    QRect rect;
  } const kPanels[] = {
      // Two pixels free above the panels and between two of them.
      {0, QRect(0, 2, 50, 17)},
      {1, QRect(52, 2, 48, 17)},
      {2, QRect(102, 2, 32, 17)},
  };
  for (const auto& p : kPanels) {
    SCOPED_TRACE(p.index);
    EXPECT_EQ(bar.PanelRect(p.index), p.rect);
    EXPECT_EQ(bar.PanelText(p.index), "");
  }
}

TEST(StatusBarTest,
     TextIsWrittenThroughTheProgressInterfaceAndDrawnInItsPanel) {
  TStatusBarWidget bar;
  bar.SetPanelWidths({50, 50, 50});
  // At 200 wide the last panel spans x 102 to 199, room enough for the text.
  bar.resize(200, 19);
  // Writing through the base reference checks that SetPanelText overrides TStatusBar's.
  TStatusBar& progress = bar;
  progress.SetPanelText(2, "SYSUTILS");
  EXPECT_EQ(bar.PanelText(2), "SYSUTILS");
  const QImage image = bar.grab().toImage();
  EXPECT_EQ(Ink(image, bar.PanelRect(0)), 0);
  EXPECT_EQ(Ink(image, bar.PanelRect(1)), 0);
  EXPECT_GT(Ink(image, bar.PanelRect(2)), 0);
}

TEST(StatusBarTest, APanelThatDoesNotExistIsAListError) {
  TStatusBarWidget bar;
  bar.SetPanelWidths({50, 50, 50});
  // -1 and 3 lie just outside the three panels.
  for (int index : {-1, 3}) {
    SCOPED_TRACE(index);
    EXPECT_THROW(bar.SetPanelText(index, "x"), EListError);
    EXPECT_THROW(bar.PanelText(index), EListError);
  }
}

}  // namespace
}  // namespace tarnwick
