/*
 * Tests the base form: a screen-centred form is centred by its outer frame and re-centred on every
 * showing, wherever its owner or the user puts it. Escape does nothing while Return still presses
 * the default button. A dialog border fixes the current size. Forms get the 11-pixel form font.
 */
#include "ui/form.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "ui/application.h"
#include "ui/screen.h"
#include "ui/testing/modal_script.h"

namespace tarnwick {
namespace {

class FormTest : public testing::Test {
 protected:
  void SetUp() override { CreateApplication(); }
  void TearDown() override { DestroyApplication(); }
};

TEST_F(FormTest, ScreenCentredFormIgnoresItsOwnersPlace) {
  QWidget host_window;
  host_window.setGeometry(0, 0, 200, 100);
  host_window.show();
  Application().SetOwnerWindow(&host_window);
  TForm* form = Application().CreateForm<TForm>();
  form->resize(298, 183);
  form->SetPosition(TFormPosition::kScreenCenter);
  form->show();
  const QSize screen = ScreenSize();
  // Centred by its frame.
  const QSize outer = form->frameGeometry().size();
  // With, say, a 1024x768 screen and an outer size of 298x183, this gives ((1024-298)/2,
  // (768-183)/2) = (363, 292).
  const QPoint centred((screen.width() - outer.width()) / 2,
                       (screen.height() - outer.height()) / 2);
  EXPECT_EQ(form->pos(), centred);
  // Moved away, it is centred again the next time it is shown.
  form->hide();
  // Moved while hidden, it is placed at the centre again when shown.
  form->move(3, 4);
  form->show();
  EXPECT_EQ(form->pos(), centred);
}

TEST_F(FormTest, EscapeDoesNothingButEnterStillPressesTheDefaultButton) {
  TForm form;
  auto* ok = new QPushButton("OK", &form);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
  TModalScript script;
  // Escape must leave the form open, so the Return that follows reaches the default OK button and
  // ShowModal ends with OK.
  script.PressKey(Qt::Key_Escape).PressKey(Qt::Key_Return);
  EXPECT_EQ(Application().ShowModal(form), kModalResultOk);
  EXPECT_EQ(script.Windows().size(), 2u);
}

TEST_F(FormTest, DialogBorderFixesTheSize) {
  TForm form;
  form.resize(298, 183);
  form.SetDialogBorder();
  EXPECT_EQ(form.minimumSize(), QSize(298, 183));
  EXPECT_EQ(form.maximumSize(), QSize(298, 183));
}

TEST_F(FormTest, UsesThe8PointFormFont) {
  TForm form;
  // FormFont lists this family first, so family() returns it.
  EXPECT_EQ(form.font().family(), "MS Sans Serif");
  EXPECT_EQ(form.font().pixelSize(), 11);
}

}  // namespace
}  // namespace tarnwick
