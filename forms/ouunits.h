// The unit list window: a narrow window at the right screen edge listing,
// in alphabetical order, the units of the host's current project. It reads
// them from the project's unit cache (".USC") or, when there is none or
// the user presses Refresh, walks the project's uses clauses, and keeps
// ProjectUnits equal to its list for the cross-unit search. A double-click
// opens a unit in the host's editor.
//
// One instance per process, OpenUnitForm: made by OpenUnitList on first
// use and owned by the application object, so it lives until the library
// unloads; closing it only hides it. It holds a reference to the host's
// services object for its whole life. Used on the UI thread only.
//
// A refresh lets pending messages run after each unit, so clicks and host
// commands can arrive in the middle of it. While one runs, a second
// refresh or load is ignored.
#ifndef TARNWICK_FORMS_OUUNITS_H_
#define TARNWICK_FORMS_OUUNITS_H_

#include <memory>
#include <string>

#include "host/host_ref.h"
#include "host/tool_intf.h"
#include "platform/string_list.h"
#include "ui/form.h"

class QLabel;
namespace Ui {
class TOpenUnitForm;
}

namespace tarnwick {

class TImageList;
class TListBox;
class TPanel;
class TStatusBarWidget;
class TTimer;
class TToolBar;
class TToolButton;
struct TProjectInfo;

class TOpenUnitForm : public TForm {
  Q_OBJECT

 public:
  // Where FormShow puts the window, in pixels, frame included.
  static constexpr int kTop = 100;
  static constexpr int kWidth = 150;
  // The status bar's panels.
  static constexpr int kStatePanel = 0;
  static constexpr int kCountPanel = 1;
  static constexpr int kUnitPanel = 2;

  // `services` is the host's, reached for the project file name and to
  // open files; null means a host without a project.
  explicit TOpenUnitForm(TIdeServices* services, QWidget* parent = nullptr);
  ~TOpenUnitForm() override;

  // The components, in their declaration order; the window owns them.
  TPanel* Panel1() const;
  TListBox* UnitListBox() const;
  TStatusBarWidget* StatusBar1() const;
  TTimer* Timer1() const;
  TToolBar* ToolBar1() const;
  TImageList* ImageList1() const;
  TToolButton* ToolButton1() const;
  TImageList* ImageList2() const;
  TToolButton* ToolButton2() const;
  TToolButton* ToolButton3() const;
  TPanel* Panel2() const;
  QLabel* Label1() const;

  // The project of the last LoadUnitList. BaseName is the project file's
  // name up to its first "."; ProjectDir its folder without a trailing
  // "\"; ProjectSearchPath is ProjectDir, ";" and the options file's
  // search path. The find and replace commands read ProjectSearchPath.
  std::string BaseName;
  std::string ProjectDir;
  std::string ProjectSearchPath;
  // The names the walk could not resolve; exists only while a refresh runs.
  std::unique_ptr<TStringList> NotFoundUnits;

  // Re-reads the project from the host, shows the window and fills the
  // list from the cache, or by a refresh when there is none. File errors
  // propagate to the caller. Without a project (no folder or no "." in the
  // file name) the list stays empty and no file is read or written.
  // While a refresh runs it is put off: the refresh is left alone, and one
  // load (of the project current then) runs from the event loop after it.
  void LoadUnitList();
  // Walks the project of the last load into the list, then writes the
  // cache and ProjectUnits. Errors propagate; a failed walk leaves
  // "Parsing" shown, the timer running and no cache written. Ignored while
  // a refresh runs, and does nothing but empty the list without a project.
  void RefreshUnitList();
  bool Refreshing() const { return refreshing_; }

  // The event handlers.
  void FormShow();
  void Timer1Timer();
  void UnitListBoxDblClick();
  void ToolButton1Click();
  void ToolButton3Click();

  // Runs FormShow whenever the window goes from hidden to shown.
  void setVisible(bool visible) override;

 private:
  TProjectInfo Project() const;

  std::unique_ptr<Ui::TOpenUnitForm> ui_;
  TTimer* timer1_;
  TImageList* image_list1_;
  TImageList* image_list2_;
  THostRef<TIdeServices> services_;
  bool refreshing_ = false;
  bool load_pending_ = false;  // a load arrived during the refresh
  // Set while the style changes: the window is shown again by that, and
  // must stay where it is.
  bool restyling_ = false;
};

// The window, or null until the first OpenUnitList; null again once the
// application object has destroyed it.
extern TOpenUnitForm* OpenUnitForm;

// The "&Open unit list" command: creates OpenUnitForm on first use, owned
// by the application object and visible at once, then runs its
// LoadUnitList, whose errors propagate. `services` is used only when the
// window is made. Needs the application object.
void OpenUnitList(TIdeServices* services);

}  // namespace tarnwick

#endif  // TARNWICK_FORMS_OUUNITS_H_
