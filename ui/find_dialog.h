// The platform's common find and replace dialogs: modeless windows that
// hold a find text (and a replace text), a few options, and raise an event
// when one of their buttons is pressed. Their caller does the searching.
//
// Whoever creates a dialog owns it; usually the application object
// (TApplication::CreateForm), which deletes what is left at unload. Cancel,
// Escape and the close box only hide a dialog; Execute() shows it again as
// it was. Destroy() ends a dialog's life from anywhere, its own event
// handlers included: the window closes and the dialog counts as destroyed
// at once, while the object itself is deleted only when control is back in
// the event loop. A handler that pumps messages may find its dialog
// destroyed, or deleted, when the pump returns; it holds a TDialogRef to
// tell. Used on the GUI thread only.
#ifndef TARNWICK_UI_FIND_DIALOG_H_
#define TARNWICK_UI_FIND_DIALOG_H_

#include <QDialog>
#include <QPointer>
#include <functional>
#include <string>
#include <string_view>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tarnwick {

// Option flags, as the framework's find dialogs have them.
enum TFindOption : unsigned {
  frDown = 1u << 0,
  frFindNext = 1u << 1,
  frMatchCase = 1u << 2,
  frWholeWord = 1u << 3,
  frReplace = 1u << 4,
  frReplaceAll = 1u << 5,
};
using TFindOptions = unsigned;

// The longest find or replace text, in characters (UTF-16 units).
inline constexpr int kMaxFindTextLength = 255;

// The find dialog, caption "Find".
class TFindDialog : public QDialog {
  Q_OBJECT

 public:
  // Starts with empty texts and frDown as its only option, hidden.
  explicit TFindDialog(QWidget* parent = nullptr);
  ~TFindDialog() override;

  // The text typed in, as UTF-8 bytes.
  std::string FindText() const;
  // Decoded with ToQString; cut to kMaxFindTextLength characters.
  void SetFindText(std::string_view text);

  // Set afresh from the controls each time a button is pressed: the
  // button's flag (frFindNext, frReplace or frReplaceAll) plus frDown,
  // frMatchCase and frWholeWord as the controls stand.
  TFindOptions Options() const { return options_; }
  // Also sets the match case and whole word boxes and the direction.
  void SetOptions(TFindOptions options);
  // Adds a flag for the rest of the current press; the controls stay.
  void AddOption(TFindOption option) { options_ |= option; }

  // Raised by Find Next, with this dialog.
  std::function<void(TFindDialog& sender)> OnFind;

  // Shows the dialog modeless and returns at once; an open dialog is
  // brought to the front. Does nothing once the dialog is destroyed.
  void Execute();
  // Closes the window and marks the dialog destroyed; the object is
  // deleted later. Safe from inside its own handlers; idempotent.
  void Destroy();
  bool Destroyed() const { return destroyed_; }

 protected:
  enum class TKind { kFind, kReplace };
  TFindDialog(TKind kind, QWidget* parent);

  // Raises the event of the button whose flag is `button`.
  virtual void Raise(TFindOption button);

  QLineEdit* replace_edit_ = nullptr;  // the replace dialog's only

 private:
  void Build(TKind kind);
  void Press(TFindOption button);
  TFindOptions ControlOptions() const;
  void EnableButtons();

  QLineEdit* find_edit_ = nullptr;
  QCheckBox* whole_word_ = nullptr;
  QCheckBox* match_case_ = nullptr;
  QRadioButton* up_ = nullptr;    // the find dialog's only; the replace
  QRadioButton* down_ = nullptr;  // dialog keeps the direction it has
  QPushButton* find_next_ = nullptr;
  QPushButton* replace_ = nullptr;
  QPushButton* replace_all_ = nullptr;
  TFindOptions options_ = frDown;
  bool destroyed_ = false;
};

// The replace dialog, caption "Replace". Find Next raises OnFind as in the
// find dialog; Replace and Replace All raise OnReplace.
class TReplaceDialog : public TFindDialog {
  Q_OBJECT

 public:
  explicit TReplaceDialog(QWidget* parent = nullptr);

  // As FindText and SetFindText.
  std::string ReplaceText() const;
  void SetReplaceText(std::string_view text);

  // Raised by Replace and by Replace All, with this dialog.
  std::function<void(TReplaceDialog& sender)> OnReplace;

 protected:
  void Raise(TFindOption button) override;
};

// A weak reference to a dialog: alive while the object exists and has not
// been Destroy()ed. Holds no ownership.
template <class T>
class TDialogRef {
 public:
  TDialogRef() = default;
  explicit TDialogRef(T* dialog) : dialog_(dialog) {}

  // The dialog, or null when it is not alive.
  T* Get() const {
    return dialog_ != nullptr && !dialog_->Destroyed() ? dialog_.data()
                                                       : nullptr;
  }
  bool Alive() const { return Get() != nullptr; }

 private:
  QPointer<T> dialog_;
};

}  // namespace tarnwick

#endif  // TARNWICK_UI_FIND_DIALOG_H_
