#include "forms/dirlist.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/text_list.h"
#include "ui/application.h"
#include "ui/guarded.h"
#include "ui/list_box.h"
#include "ui/open_dialog.h"
#include "ui/panel.h"
#include "ui/splitter.h"
#include "ui_dirlist.h"

namespace tarnwick {

TDirListForm* DirListForm = nullptr;

namespace {

// Its designed place on the screen.
constexpr int kLeft = 462;
constexpr int kTop = 109;

// A path's directory part: everything up to and including its last "\" or
// ":", so a directory keeps its trailing backslash.
std::string DirectoryPart(std::string_view path) {
  const size_t end = path.find_last_of("\\:");
  return std::string(end == std::string_view::npos ? std::string_view()
                                                   : path.substr(0, end + 1));
}

}  // namespace

TDirListForm::TDirListForm(QWidget* parent)
    : TForm(parent),
      ui_(std::make_unique<Ui::TDirListForm>()),
      open_dialog1_(std::make_unique<TOpenDialog>(this)) {
  ui_->setupUi(this);
  SetSizeableWindow();
  // The designed size includes the window's frame.
  SetFrameGeometry(QRect(QPoint(kLeft, kTop), size()));

  // An escaping error ends in the standard error box, as the framework
  // does for its event handlers.
  auto handle = [this](void (TDirListForm::*handler)()) {
    return [this, handler] { Guarded([&] { (this->*handler)(); }); };
  };
  connect(Button1(), &QPushButton::clicked, this,
          handle(&TDirListForm::Button1Click));
  connect(Button2(), &QPushButton::clicked, this,
          handle(&TDirListForm::Button2Click));
  connect(Button3(), &QPushButton::clicked, this,
          handle(&TDirListForm::Button3Click));
  // The list box runs its hooks guarded itself.
  TListBox& list = *ListBox1();
  list.OnClick = [this] { ListBox1Click(); };
  list.OnDblClick = [this] { ListBox1DblClick(); };
  list.OnEnter = [this] { ListBox1Enter(); };
  list.OnExit = [this] { ListBox1Exit(); };
  list.OnKeyDown = [this] { ListBox1KeyDown(); };
  list.OnKeyPress = [this] { ListBox1KeyPress(); };
}

TDirListForm::~TDirListForm() {
  // The hooks call back into this form: none may run while it goes.
  TListBox& list = *ListBox1();
  list.OnClick = list.OnDblClick = list.OnEnter = list.OnExit = list.OnKeyDown =
      list.OnKeyPress = nullptr;
  if (DirListForm == this) DirListForm = nullptr;
}

TPanel* TDirListForm::Panel1() const { return ui_->Panel1; }
TPanel* TDirListForm::Panel2() const { return ui_->Panel2; }
TListBox* TDirListForm::ListBox1() const { return ui_->ListBox1; }
TPanel* TDirListForm::Panel3() const { return ui_->Panel3; }
TSplitter* TDirListForm::Splitter1() const { return ui_->Splitter1; }
QPushButton* TDirListForm::Button1() const { return ui_->Button1; }
QPushButton* TDirListForm::Button2() const { return ui_->Button2; }
QPushButton* TDirListForm::Button3() const { return ui_->Button3; }
TPanel* TDirListForm::Panel4() const { return ui_->Panel4; }
QLabel* TDirListForm::Label1() const { return ui_->Label1; }

void TDirListForm::showEvent(QShowEvent* event) {
  TForm::showEvent(event);
  // Each showing, not a window system's re-show of a minimised window.
  if (!event->spontaneous()) Guarded([this] { FormShow(); });
}

void TDirListForm::FormShow() {
  LoadTextList(kDirListFileName, ListBox1()->Items());
}

void TDirListForm::Button1Click() {
  if (!OpenDialog1().Execute()) return;
  ListBox1()->Items().Add(DirectoryPart(OpenDialog1().FileName()));
}

void TDirListForm::Button2Click() {
  const int index = ListBox1()->ItemIndex();
  if (index != -1) ListBox1()->Items().Delete(index);
}

void TDirListForm::Button3Click() {
  SaveTextList(kDirListFileName, ListBox1()->Items());
  close();
}

void TDirListForm::ListBox1DblClick() {
  // With no selection, the items' own index error is what the user sees.
  FileSystem().SetCurrentDir(ListBox1()->Items().Get(ListBox1()->ItemIndex()));
}

void TDirListForm::ListBox1Click() { UpdateRemoveButton(); }
void TDirListForm::ListBox1Enter() { UpdateRemoveButton(); }
void TDirListForm::ListBox1Exit() { UpdateRemoveButton(); }
void TDirListForm::ListBox1KeyDown() { UpdateRemoveButton(); }
void TDirListForm::ListBox1KeyPress() { UpdateRemoveButton(); }

void TDirListForm::UpdateRemoveButton() {
  Button2()->setEnabled(ListBox1()->ItemIndex() != -1);
}

void ShowDirListForm() {
  TApplication& application = Application();
  if (DirListForm == nullptr) {
    DirListForm = application.CreateForm<TDirListForm>();
  }
  application.ShowModal(*DirListForm);
}

}  // namespace tarnwick
