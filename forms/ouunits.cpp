#include "forms/ouunits.h"

#include <QLabel>
#include <QTimer>
#include <utility>

#include "forms/ouunits_images.h"
#include "parser/project.h"
#include "parser/resolve.h"
#include "parser/state.h"
#include "parser/walk.h"
#include "platform/scope_exit.h"
#include "ui/application.h"
#include "ui/guarded.h"
#include "ui/image_list.h"
#include "ui/list_box.h"
#include "ui/panel.h"
#include "ui/screen.h"
#include "ui/status_bar.h"
#include "ui/stay_on_top.h"
#include "ui/text.h"
#include "ui/timer.h"
#include "ui/tool_bar.h"
#include "ui/tool_button.h"
#include "ui_ouunits.h"

namespace tarnwick {

TOpenUnitForm* OpenUnitForm = nullptr;

namespace {

void FillImageList(TImageList& list, bool hot) {
  for (const QImage& picture : UnitListPictures(hot)) list.Add(picture);
}

}  // namespace

TOpenUnitForm::TOpenUnitForm(TIdeServices* services, QWidget* parent)
    : TForm(parent),
      ui_(std::make_unique<Ui::TOpenUnitForm>()),
      timer1_(new TTimer(this)),
      image_list1_(new TImageList(this)),
      image_list2_(new TImageList(this)),
      services_(THostRef<TIdeServices>::Share(services)) {
  ui_->setupUi(this);
  SetSizeableWindow();
  timer1_->setObjectName("Timer1");
  image_list1_->setObjectName("ImageList1");
  image_list2_->setObjectName("ImageList2");
  FillImageList(*image_list1_, false);
  FillImageList(*image_list2_, true);
  ui_->ToolBar1->SetImages(image_list1_);
  ui_->ToolBar1->SetHotImages(image_list2_);
  ui_->ToolBar1->ArrangeButtons();

  timer1_->OnTimer = [this] { Timer1Timer(); };
  ui_->UnitListBox->OnDblClick = [this] { UnitListBoxDblClick(); };
  ui_->ToolButton1->OnClick = [this] { ToolButton1Click(); };
  ui_->ToolButton3->OnClick = [this] { ToolButton3Click(); };
}

TOpenUnitForm::~TOpenUnitForm() {
  if (OpenUnitForm == this) OpenUnitForm = nullptr;
}

TPanel* TOpenUnitForm::Panel1() const { return ui_->Panel1; }
TListBox* TOpenUnitForm::UnitListBox() const { return ui_->UnitListBox; }
TStatusBarWidget* TOpenUnitForm::StatusBar1() const { return ui_->StatusBar1; }
TTimer* TOpenUnitForm::Timer1() const { return timer1_; }
TToolBar* TOpenUnitForm::ToolBar1() const { return ui_->ToolBar1; }
TImageList* TOpenUnitForm::ImageList1() const { return image_list1_; }
TToolButton* TOpenUnitForm::ToolButton1() const { return ui_->ToolButton1; }
TImageList* TOpenUnitForm::ImageList2() const { return image_list2_; }
TToolButton* TOpenUnitForm::ToolButton2() const { return ui_->ToolButton2; }
TToolButton* TOpenUnitForm::ToolButton3() const { return ui_->ToolButton3; }
TPanel* TOpenUnitForm::Panel2() const { return ui_->Panel2; }
QLabel* TOpenUnitForm::Label1() const { return ui_->Label1; }

TProjectInfo TOpenUnitForm::Project() const {
  TProjectInfo project;
  project.BaseName = BaseName;
  project.ProjectDir = ProjectDir;
  project.ProjectSearchPath = ProjectSearchPath;
  return project;
}

void TOpenUnitForm::LoadUnitList() {
  // A load from inside a refresh's message pump would pull the list and
  // the project from under the walk. The project may have changed, though
  // (a "project opened" notice): the load runs once the walk is over.
  if (refreshing_) {
    load_pending_ = true;
    return;
  }
  TStrings& items = ui_->UnitListBox->Items();
  items.Clear();
  const std::string file_name =
      services_ ? services_->GetProjectFileName() : std::string();
  TProjectInfo project = TProjectInfo::Open(file_name);
  BaseName = project.BaseName;
  setWindowTitle(ToQString(BaseName));
  ProjectDir = project.ProjectDir;
  ProjectSearchPath = project.ProjectSearchPath;
  show();
  raise();
  activateWindow();
  if (!project.HasProject()) {
    // Nothing to list, and no file may be named after the empty parts.
    if (ProjectUnits) ProjectUnits->Clear();
    return;
  }
  if (!project.LoadCachedUnits(items)) RefreshUnitList();
}

void TOpenUnitForm::RefreshUnitList() {
  if (refreshing_) return;
  TStrings& items = ui_->UnitListBox->Items();
  const TProjectInfo project = Project();
  if (!project.HasProject()) {
    items.Clear();
    if (ProjectUnits) ProjectUnits->Clear();
    return;
  }
  refreshing_ = true;
  // Whatever happens in the walk, this refresh's list of missing names is
  // released once and the window takes commands again.
  TScopeExit done([this] {
    NotFoundUnits.reset();
    refreshing_ = false;
    // After the caller has seen how this refresh ended (its error box
    // included), from the event loop.
    if (std::exchange(load_pending_, false)) {
      QTimer::singleShot(0, this,
                         [this] { Guarded([this] { LoadUnitList(); }); });
    }
  });
  items.Clear();
  ui_->StatusBar1->SetPanelText(kStatePanel, "Parsing");
  NotFoundUnits = std::make_unique<TStringList>(true, TDuplicates::kIgnore);
  timer1_->SetEnabled(true);
  WalkProjectUnits(project.RootUnit(), ProjectSearchPath, items, *NotFoundUnits,
                   ui_->StatusBar1, kUnitPanel);
  timer1_->SetEnabled(false);
  NotFoundUnits.reset();
  ui_->StatusBar1->SetPanelText(kStatePanel, "Idle");
  project.SaveUnits(items);
}

void TOpenUnitForm::setVisible(bool visible) {
  const bool showing = visible && !isVisible() && !restyling_;
  if (showing) FormShow();
  TForm::setVisible(visible);
  // A window's frame is known only once it exists: the first showing
  // places it again with its frame counted.
  if (showing) FormShow();
}

void TOpenUnitForm::FormShow() {
  const QSize screen = ScreenSize();
  // The sizes include the window's frame, placed again once it is known.
  SetFrameGeometry(
      QRect(screen.width() - kWidth, kTop, kWidth, screen.height() - kTop));
}

void TOpenUnitForm::Timer1Timer() {
  ui_->StatusBar1->SetPanelText(
      kCountPanel, std::to_string(ui_->UnitListBox->Items().Count()));
}

void TOpenUnitForm::UnitListBoxDblClick() {
  const TListBox& list = *ui_->UnitListBox;
  const std::string& unit_name = list.Items().Get(list.ItemIndex());
  const std::string file_name =
      FindUnitFile(ProjectSearchPath, unit_name, UnitExtensions());
  if (!file_name.empty() && services_) services_->OpenSourceFile(file_name);
}

void TOpenUnitForm::ToolButton1Click() { RefreshUnitList(); }

void TOpenUnitForm::ToolButton3Click() {
  restyling_ = true;
  TScopeExit done([this] { restyling_ = false; });
  SetStayOnTop(*this, !IsStayOnTop(*this));
}

void OpenUnitList(TIdeServices* services) {
  if (OpenUnitForm == nullptr) {
    OpenUnitForm = Application().CreateForm<TOpenUnitForm>(services);
    // The form description marks the window visible from its creation on.
    OpenUnitForm->show();
  }
  OpenUnitForm->LoadUnitList();
}

}  // namespace tarnwick
