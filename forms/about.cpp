#include "forms/about.h"

#include <QLabel>
#include <QPushButton>

#include "forms/about_picture.h"
#include "ui/application.h"
#include "ui/image.h"
#include "ui/panel.h"
#include "ui/text.h"
#include "ui_about.h"

namespace tarnwick {

TAboutBox::TAboutBox(QWidget* parent)
    : TForm(parent), ui_(std::make_unique<Ui::TAboutBox>()) {
  ui_->setupUi(this);
  SetDialogBorder();
  SetPosition(TFormPosition::kScreenCenter);
  ui_->ProgramIcon->SetPicture(AboutPicture());
  // These two labels size themselves to their text.
  ui_->Label1->adjustSize();
  ui_->Version->adjustSize();
}

TAboutBox::~TAboutBox() = default;

TPanel* TAboutBox::Panel1() const { return ui_->Panel1; }
TImage* TAboutBox::ProgramIcon() const { return ui_->ProgramIcon; }
QLabel* TAboutBox::ProductName() const { return ui_->ProductName; }
QLabel* TAboutBox::Version() const { return ui_->Version; }
QLabel* TAboutBox::Copyright() const { return ui_->Copyright; }
QPushButton* TAboutBox::OKButton() const { return ui_->OKButton; }
QLabel* TAboutBox::Label1() const { return ui_->Label1; }

int ShowAboutBox(const std::string& caption) {
  TApplication& application = Application();
  std::unique_ptr<TAboutBox> box(application.CreateForm<TAboutBox>());
  if (!caption.empty()) box->setWindowTitle(ToQString(caption));
  return application.ShowModal(*box);
}

}  // namespace tarnwick
