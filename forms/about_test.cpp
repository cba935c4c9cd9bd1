/*
 * Tests for the About box: where its components sit, its captions, fixed size and font, its
 * picture, where it appears, how a modal showing ends, its caption, that each showing is a new box
 * that is then destroyed, and what it leaves in Qt's type registry. Each test gets a fresh
 * application object from SetUp, destroyed again in TearDown. Modal showings are driven by a
 * TModalScript made before the call; its queued steps answer, press keys or act on the windows
 * met, and it records what it saw and any errors.
 */
#include "forms/about.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMetaType>
#include <QPushButton>
#include <QSet>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/image.h"
#include "ui/panel.h"
#include "ui/screen.h"
#include "ui/testing/modal_script.h"
#include "ui/testing/screenshot.h"

namespace tarnwick {
namespace {

using TCaptions = std::vector<std::string>;

class AboutBoxTest : public testing::Test {
 protected:
  // A new application object per test, so window counts and owner windows from one test never
  // reach the next.
  void SetUp() override { CreateApplication(); }
  void TearDown() override { DestroyApplication(); }
};

// QImage::pixel returns the palette colour for an indexed image, so this counts colours actually
// used, not the length of the colour table.
int ColourCount(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  }
  return static_cast<int>(colours.size());
}

TEST_F(AboutBoxTest, ComponentsSitWhereTheFormDescriptionPutsThem) {
  TAboutBox box;
  struct {
    const char* name;
    QRect geometry;
    const char* parent;
  } const kPlaces[] = {
      {"Panel1", QRect(8, 8, 281, 129), "TAboutBox"},
      {"ProgramIcon", QRect(8, 8, 161, 89), "Panel1"},
      {"ProductName", QRect(176, 16, 96, 17), "Panel1"},
      {"Copyright", QRect(8, 104, 188, 13), "Panel1"},
      {"OKButton", QRect(111, 148, 75, 25), "TAboutBox"},
  };
  for (const auto& p : kPlaces) {
    SCOPED_TRACE(p.name);
    const auto* widget = box.findChild<QWidget*>(p.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), p.geometry);
    EXPECT_EQ(widget->parentWidget()->objectName(), p.parent);
  }
}

TEST_F(AboutBoxTest, LabelsShowTheirCaptionsWhole) {
  TAboutBox box;
  struct {
    const char* name;
    QPoint place;
    const char* caption;
  } const kLabels[] = {
      {"ProductName", QPoint(176, 16), "TARNWICK"},
      {"Label1", QPoint(176, 32), "Delphi3 Tools"},
      {"Version", QPoint(176, 56), "v0.81"},
      {"Copyright", QPoint(8, 104), "Copyright (c) 2026 Tarnwick"},
  };
  for (const auto& l : kLabels) {
    SCOPED_TRACE(l.name);
    const auto* label = box.findChild<QLabel*>(l.name);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->pos(), l.place);
    EXPECT_EQ(label->text(), l.caption);
    // A width below the size hint would clip the caption.
    EXPECT_GE(label->width(), label->sizeHint().width());
    // Inside the panel's bevels.
    EXPECT_LE(label->geometry().right(), box.Panel1()->width() - 3);
  }
}

TEST_F(AboutBoxTest, IsAFixedDialogWithTheFormFont) {
  TAboutBox box;
  EXPECT_EQ(box.windowTitle(), "About");
  EXPECT_EQ(box.size(), QSize(298, 183));
  // Equal minimum and maximum sizes mean the dialog cannot be resized.
  EXPECT_EQ(box.minimumSize(), box.maximumSize());
  EXPECT_EQ(box.font().family(), "MS Sans Serif");
  EXPECT_EQ(box.font().pixelSize(), 11);
  EXPECT_TRUE(box.OKButton()->isDefault());
  EXPECT_EQ(box.OKButton()->text(), "OK");
  EXPECT_EQ(box.Panel1()->BevelInner(), TPanel::kRaised);
  EXPECT_EQ(box.Panel1()->BevelOuter(), TPanel::kLowered);
}

TEST_F(AboutBoxTest, PictureIsA141By78BitmapOf16ColoursShownStretched) {
  TAboutBox box;
  const QImage& picture = box.ProgramIcon()->Picture();
  EXPECT_EQ(picture.size(), QSize(141, 78));
  EXPECT_EQ(picture.format(), QImage::Format_Indexed8);
  EXPECT_LE(picture.colorCount(), 16);
  EXPECT_GT(ColourCount(picture), 8);  // a picture, not a blank
  EXPECT_TRUE(box.ProgramIcon()->Stretch());
  // Stretched without smoothing: no colours in between appear.
  const QImage shown = box.ProgramIcon()->grab().toImage();
  // 161 x 89 is ProgramIcon's designed geometry, so the grab holds the 141 x 78 bitmap stretched
  // to fit it.
  EXPECT_EQ(shown.size(), QSize(161, 89));
  EXPECT_LE(ColourCount(shown), 16);
}

TEST_F(AboutBoxTest, CentredOnTheScreenEvenWithAnOwnerWindow) {
  QWidget host_window;
  host_window.setGeometry(0, 0, 300, 200);
  host_window.show();
  Application().SetOwnerWindow(&host_window);
  TAboutBox* box = Application().CreateForm<TAboutBox>();
  box->show();
  const QSize screen = ScreenSize();
  // The client area keeps its designed size; the frame is what is centred.
  EXPECT_EQ(box->size(), QSize(298, 183));
  const QSize outer = box->frameGeometry().size();
  // A frame, not the client area, is centred: on a 1024 x 768 screen with a 306 x 212 frame this
  // expects (359, 278).
  EXPECT_EQ(box->pos(), QPoint((screen.width() - outer.width()) / 2,
                               (screen.height() - outer.height()) / 2));
  // Parented to the owner window, yet placed by the screen, not by the owner.
  EXPECT_EQ(box->parentWidget(), &host_window);
}

TEST_F(AboutBoxTest, OnlyOkEnterOrTheCloseBoxEndIt) {
  struct {
    const char* label;
    std::function<void(TModalScript&)> user;
    int result;
    // The number of windows the script met: the Escape case meets the box twice, because Escape
    // leaves it open for the OK answer that follows.
    int windows_seen;
  } const kCases[] = {
      {"OK button", [](TModalScript& s) { s.Answer("OK"); }, kModalResultOk, 1},
      {"Enter", [](TModalScript& s) { s.PressKey(Qt::Key_Return); },
       kModalResultOk, 1},
      {"Escape does nothing",
       [](TModalScript& s) { s.PressKey(Qt::Key_Escape).Answer("OK"); },
       kModalResultOk, 2},
      {"close box",
       [](TModalScript& s) { s.Do([](QWidget& w) { w.close(); }); },
       kModalResultCancel, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TModalScript script;
    c.user(script);
    // ShowAboutBox returns the box's modal result; an empty caption gives the default "About".
    EXPECT_EQ(ShowAboutBox(""), c.result);
    EXPECT_EQ(static_cast<int>(script.Windows().size()), c.windows_seen);
    EXPECT_TRUE(script.Errors().empty());
  }
}

TEST_F(AboutBoxTest, CaptionIsTheOneGivenOrAbout) {
  struct {
    std::string caption;
    std::string shown;
  } const kCases[] = {
      {"", "About"},
      {"Registering...", "Registering..."},
      {"Unregistering...", "Unregistering..."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    TModalScript script;
    script.Answer("OK");
    ShowAboutBox(c.caption);
    // Seen holds the captions of the windows met, in order.
    EXPECT_EQ(script.Seen(), TCaptions{c.shown});
  }
}

TEST_F(AboutBoxTest, EachShowingIsAFreshBoxDestroyedAfterwards) {
  QWidget host_window;
  Application().SetOwnerWindow(&host_window);
  TModalScript script;
  QWidget* parent_while_shown = nullptr;
  // The steps are shared by both showings: the first showing meets the Do step and then one
  // Answer, so it records two windows; the second showing meets the remaining Answer.
  script.Do([&](QWidget& box) { parent_while_shown = box.parentWidget(); })
      .Answer("OK")
      .Answer("OK");

  ShowAboutBox("");
  ASSERT_EQ(script.Windows().size(), 2u);
  // The recorded pointer has gone null, so the box no longer exists once ShowAboutBox returns.
  EXPECT_TRUE(script.Windows()[0].window.isNull());
  EXPECT_EQ(parent_while_shown, &host_window);
  // The application object keeps no window after a showing.
  EXPECT_EQ(Application().WindowCount(), 0);

  ShowAboutBox("");
  ASSERT_EQ(script.Windows().size(), 3u);
  EXPECT_TRUE(script.Windows()[2].window.isNull());
  EXPECT_EQ(script.Seen(), (TCaptions{"About", "About", "About"}));
  EXPECT_EQ(Application().WindowCount(), 0);
}

// Qt's type registry outlives the add-in's library: a type registered from
// the library's code would leave a dangling entry behind after unload.
TEST_F(AboutBoxTest, LeavesNothingInQtsTypeRegistry) {
  TModalScript script;
  script.Answer("OK");
  ShowAboutBox("");
  for (const char* name :
       {"tarnwick::TPanel::TBevel", "tarnwick::TPanel*", "tarnwick::TImage*",
        "tarnwick::TForm*", "tarnwick::TAboutBox*"}) {
    SCOPED_TRACE(name);
    // An invalid QMetaType here means the name was never registered.
    EXPECT_FALSE(QMetaType::fromName(name).isValid());
  }
}

// Keeps a picture of the box with the build, and refreshes the README's
// copy when TARNWICK_UPDATE_DOC_IMAGES=1.
TEST_F(AboutBoxTest, Screenshot) {
  TAboutBox box;
  box.show();
  const QImage image = box.grab().toImage();
  // grab() covers the client area only, so this is the designed 298 x 183 and not the frame.
  EXPECT_EQ(image.size(), QSize(298, 183));

  SaveScreenshot(image, "about.png");
}

}  // namespace
}  // namespace tarnwick
