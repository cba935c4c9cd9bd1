/*
 * Tests the tool bar and its buttons on a bar built like a real one: layout within the edges, hot
 * pictures under the mouse, hints, clicks, and the image list's size check.
 */
#include "ui/tool_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QTest>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/image_list.h"
#include "ui/testing/modal_script.h"
#include "ui/tool_button.h"

namespace tarnwick {
namespace {

class ToolBarTest : public testing::Test {
 protected:
  void SetUp() override { CreateApplication(); }
  void TearDown() override { DestroyApplication(); }
};

// Each picture is one colour, so a single pixel read from a button tells which image list entry
// was drawn.
QImage Solid(QRgb colour) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// A bar like the unit list window's: a button, a separator, a button.
struct TBar {
  TBar() {
    // Set through the Qt property, as a form description would set it.
    bar.setProperty("EdgeBorders", "ebLeft,ebTop,ebRight,ebBottom");
    bar.SetFlat(true);
    first->SetImageIndex(0);
    separator->setProperty("Style", "tbsSeparator");
    separator->resize(8, 22);
    second->SetImageIndex(1);
    for (QRgb colour : {0xFF0000FFu, 0xFF00FF00u}) normal.Add(Solid(colour));
    for (QRgb colour : {0xFFFF0000u, 0xFFFFFF00u}) hot.Add(Solid(colour));
    bar.SetImages(&normal);
    bar.SetHotImages(&hot);
    // The 10-pixel height does not last: showing runs ArrangeButtons, which fixes the height from
    // the buttons and the edges.
    bar.resize(134, 10);
    bar.show();
  }
  TToolBar bar;
  TToolButton* first = new TToolButton(&bar);
  TToolButton* separator = new TToolButton(&bar);
  TToolButton* second = new TToolButton(&bar);
  TImageList normal;
  TImageList hot;
};

TEST_F(ToolBarTest, LinesUpItsButtonsInsideItsEdges) {
  TBar b;
  EXPECT_EQ(b.bar.height(), 26);
  // The buttons start after the 2-pixel left edge: 2 + 23 = 25 for the separator, and 25 + 8 = 33
  // for the second button.
  EXPECT_EQ(b.first->geometry(), QRect(2, 2, 23, 22));
  EXPECT_EQ(b.separator->geometry(), QRect(25, 2, 8, 22));
  EXPECT_EQ(b.second->geometry(), QRect(33, 2, 23, 22));

  struct {
    const char* edges;
    const char* read_back;  // in the framework's order
    int height;
    QPoint first;
  } const kCases[] = {
      {"ebTop", "ebTop", 24, QPoint(0, 2)},
      {"", "", 22, QPoint(0, 0)},
      {"ebBottom, ebLeft", "ebLeft,ebBottom", 24, QPoint(2, 0)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.edges);
    b.bar.setProperty("EdgeBorders", c.edges);
    EXPECT_EQ(b.bar.property("EdgeBorders").toString(), c.read_back);
    // The height follows the edges: one horizontal edge gives 22 + 2 = 24 and none gives 22. The
    // first button sits at the left and top margins.
    EXPECT_EQ(b.bar.height(), c.height);
    EXPECT_EQ(b.first->pos(), c.first);
  }
}

TEST_F(ToolBarTest, ButtonsShowTheirPictureAndTheHotOneUnderTheMouse) {
  TBar b;
  auto centre = [](TToolButton* button) {
    // Pixel (11, 11) lies inside the centred 16x16 picture of a 23x22 button, which starts at (3,
    // 3).
    return button->grab().toImage().pixel(11, 11);
  };
  EXPECT_EQ(centre(b.first), 0xFF0000FFu);
  EXPECT_EQ(centre(b.second), 0xFF00FF00u);
  QEnterEvent enter(QPointF(11, 11), QPointF(11, 11), QPointF(11, 11));
  QApplication::sendEvent(b.second, &enter);
  ASSERT_TRUE(b.second->Hot());
  EXPECT_EQ(centre(b.second), 0xFFFFFF00u);
  EXPECT_EQ(centre(b.first), 0xFF0000FFu);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(b.second, &leave);
  EXPECT_EQ(centre(b.second), 0xFF00FF00u);
}

TEST_F(ToolBarTest, HintsShowOnlyWhenAsked) {
  TToolButton button;
  button.SetHint("Refresh");
  EXPECT_EQ(button.toolTip(), "");
  button.SetShowHint(true);
  EXPECT_EQ(button.toolTip(), "Refresh");
}

TEST_F(ToolBarTest, ClicksRunOnClickOnButtonsOnlyAndErrorsGoToTheErrorBox) {
  TBar b;
  std::vector<std::string> clicked;
  b.first->OnClick = [&] { throw std::runtime_error("no refresh"); };
  b.separator->OnClick = [&] { clicked.push_back("separator"); };
  b.second->OnClick = [&] { clicked.push_back("second"); };
  TModalScript script;
  script.AnswerDefault();
  for (TToolButton* button : {b.first, b.separator, b.second}) {
    // x = 4 is inside every button, including the 8-wide separator. hitButton rejects separators,
    // so the separator's OnClick never runs.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 11));
  }
  // The first button's exception goes to the error box, which the script's default step answers,
  // and it does not stop the later clicks.
  EXPECT_EQ(clicked, std::vector<std::string>{"second"});
  ASSERT_EQ(script.Windows().size(), 1u);
  EXPECT_EQ(script.Windows()[0].text, "no refresh");
}

TEST(ImageListTest, TakesPicturesOfItsSizeOnly) {
  TImageList list;
  EXPECT_EQ(list.Add(Solid(0xFF000000u)), 0);
  // A picture of another size is refused with std::invalid_argument and is not added, so the count
  // stays 1 and index 1 has no picture.
  EXPECT_THROW(list.Add(QImage(16, 15, QImage::Format_ARGB32)),
               std::invalid_argument);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_TRUE(list.Image(1).isNull());
  EXPECT_TRUE(list.Image(-1).isNull());
}

}  // namespace
}  // namespace tarnwick
