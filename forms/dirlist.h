// The directory list dialog: a user-kept list of directories in the fixed
// file "C:\WINDOWS\DIRLIST.TDL", one of which a double-click makes the
// process's current directory. The list box's items are its whole state.
// The file is read each time the dialog is shown and written only by the
// Close button; closing it any other way keeps the edits in memory only.
// None of its buttons is a default or cancel button (dirlist.ui says so),
// so Enter and Escape press nothing.
//
// One instance per process, DirListForm: ShowDirListForm() creates it on
// first use, owned by the application object, and shows it modally each
// time. It lives until the application object destroys its windows, and
// DirListForm is null again from then on.
#ifndef TARNWICK_FORMS_DIRLIST_H_
#define TARNWICK_FORMS_DIRLIST_H_

#include <memory>

#include "ui/form.h"

class QLabel;
class QPushButton;
class QShowEvent;
namespace Ui {
class TDirListForm;
}

namespace tarnwick {

class TListBox;
class TOpenDialog;
class TPanel;
class TSplitter;

// The file the dialog keeps its list in.
inline constexpr char kDirListFileName[] = "C:\\WINDOWS\\DIRLIST.TDL";

class TDirListForm : public TForm {
  Q_OBJECT

 public:
  explicit TDirListForm(QWidget* parent = nullptr);
  ~TDirListForm() override;

  // The components, in their declaration order; the form owns them.
  TPanel* Panel1() const;
  TPanel* Panel2() const;
  TListBox* ListBox1() const;
  TPanel* Panel3() const;
  TSplitter* Splitter1() const;
  QPushButton* Button1() const;
  QPushButton* Button2() const;
  TOpenDialog& OpenDialog1() const { return *open_dialog1_; }
  QPushButton* Button3() const;
  TPanel* Panel4() const;
  QLabel* Label1() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The event handlers.
  void FormShow();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void ListBox1DblClick();
  void ListBox1Click();
  void ListBox1Enter();
  void ListBox1Exit();
  void ListBox1KeyDown();
  void ListBox1KeyPress();
  void UpdateRemoveButton();

  std::unique_ptr<Ui::TDirListForm> ui_;
  std::unique_ptr<TOpenDialog> open_dialog1_;
};

// The process's directory list dialog, or null before the first showing.
extern TDirListForm* DirListForm;

// The "&Directory list" command: creates DirListForm on first use (owned by
// the application object) and shows it modally. Needs the application
// object.
void ShowDirListForm();

}  // namespace tarnwick

#endif  // TARNWICK_FORMS_DIRLIST_H_
