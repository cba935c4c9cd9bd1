/*
 * Tests TSplitter in a row of a fill widget, the splitter and a fixed 89-wide control in a
 * 400-wide window, optionally nested in a column. Mouse events go straight to the splitter at
 * local y 10 with matching global positions, and the layout is activated after each drag so
 * geometries can be read at once. The tests cover the initial geometry, clamping on both sides,
 * left-button-only dragging, moves without a press, and drags that accumulate.
 */
#include "ui/splitter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tarnwick {
namespace {

// A row as the forms lay it out: a control that fills, the splitter, and a
// right-aligned control 89 wide; 400 wide in all, so the fill is 308.
struct TRow {
  QWidget window;
  QWidget* fill;
  TSplitter* splitter;
  QWidget* right;

  // `nested` puts the row inside a column, under a bottom-aligned control,
  // as the directory list dialog does.
  explicit TRow(bool nested = false) {
    // No margins or spacing, so the widths add up exactly: 308 + 3 + 89 = 400.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    fill = new QWidget(&window);
    splitter = new TSplitter(&window);
    right = new QWidget(&window);
    right->setFixedWidth(89);
    row->addWidget(fill);
    row->addWidget(splitter);
    row->addWidget(right);
    if (nested) {
      // The column is given the window, so it becomes the window's layout and the row sits one
      // level down, which FindBox must descend into.
      auto* column = new QVBoxLayout(&window);
      column->setContentsMargins(0, 0, 0, 0);
      column->setSpacing(0);
      column->addLayout(row);
      auto* bottom = new QWidget(&window);
      bottom->setFixedHeight(20);
      column->addWidget(bottom);
    } else {
      window.setLayout(row);
    }
    window.resize(400, 100);
    window.show();
    // Applies the geometries now rather than on a later event.
    window.layout()->activate();
  }

  void Send(QEvent::Type type, int dx, Qt::MouseButton button,
            Qt::MouseButtons buttons) {
    // x is 1 + dx, so the press lands on the 3-pixel bar and a move's global x differs from the
    // press's by dx.
    const QPointF local(1 + dx, 10);
    QMouseEvent event(type, local, splitter->mapToGlobal(local), button,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(splitter, &event);
  }

  // Presses `button` on the bar, moves it `dx` pixels and lets go.
  void Drag(int dx, Qt::MouseButton button = Qt::LeftButton) {
    Send(QEvent::MouseButtonPress, 0, button, button);
    // The held button goes in buttons, which is what the splitter checks during a move.
    Send(QEvent::MouseMove, dx, Qt::NoButton, button);
    Send(QEvent::MouseButtonRelease, dx, button, Qt::NoButton);
    window.layout()->activate();
  }
};

TEST(SplitterTest, SitsBetweenTheFillAndTheRightControl) {
  TRow row;
  EXPECT_EQ(row.fill->geometry(), QRect(0, 0, 308, 100));
  EXPECT_EQ(row.splitter->geometry(), QRect(308, 0, 3, 100));
  EXPECT_EQ(row.right->geometry(), QRect(311, 0, 89, 100));
  EXPECT_EQ(row.splitter->cursor().shape(), Qt::SplitHCursor);
}

TEST(SplitterTest, DraggingChangesTheRightControlsWidth) {
  struct {
    const char* label;
    bool nested;
    int dx;
    Qt::MouseButton button;
    int right_width;
  } const kCases[] = {
      {"left widens it", false, -20, Qt::LeftButton, 109},
      {"right narrows it", false, 20, Qt::LeftButton, 69},
      {"not below MinSize", false, 200, Qt::LeftButton, 30},
      {"the fill keeps MinSize", false, -500, Qt::LeftButton, 89 + 308 - 30},
      {"right button does nothing", false, -20, Qt::RightButton, 89},
      {"in a row inside a column", true, -20, Qt::LeftButton, 109},
  };
  // For dx -500 the control may grow to at most 89 + 308 - 30 = 367, leaving the fill at 30.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TRow row(c.nested);
    row.Drag(c.dx, c.button);
    EXPECT_EQ(row.right->width(), c.right_width);
    EXPECT_EQ(row.fill->width() + 3 + row.right->width(), 400);
    // The splitter follows the fill directly, so its x equals the fill's width.
    EXPECT_EQ(row.splitter->x(), row.fill->width());
  }
}

TEST(SplitterTest, MovingWithoutPressingFirstChangesNothing) {
  TRow row;
  row.Send(QEvent::MouseMove, -20, Qt::NoButton, Qt::LeftButton);
  row.window.layout()->activate();
  EXPECT_EQ(row.right->width(), 89);
}

TEST(SplitterTest, TwoDragsAddUp) {
  TRow row;
  row.Drag(-20);
  row.Drag(-15);
  // The second drag starts from the 109 the first left, so 89 + 20 + 15 = 124.
  EXPECT_EQ(row.right->width(), 124);
}

}  // namespace
}  // namespace tarnwick
