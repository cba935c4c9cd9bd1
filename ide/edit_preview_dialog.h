// The preview of a set of edits (a rename, Replace in Project): a tree with
// a row per file and under it a row per edit, its line as it is and as it
// will be. With check boxes, each edit (or a whole file) can be left out;
// the chosen ones are written back into the plan when the user accepts.
// Modal, made on the stack by the command that shows it; it refers to the
// plan, which outlives it.
#ifndef TARNWICK_IDE_EDIT_PREVIEW_DIALOG_H_
#define TARNWICK_IDE_EDIT_PREVIEW_DIALOG_H_

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace tarnwick {

class TEditPlan;

class TEditPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  // `accept_text` names the button that applies ("Rename", "Replace
  // Selected"); `checkable` offers the check boxes.
  TEditPreviewDialog(TEditPlan& plan, const QString& title,
                     const QString& summary, const QString& accept_text,
                     bool checkable, QWidget* parent);

  QTreeWidget& Tree() const { return *tree_; }
  QPushButton& AcceptButton() const { return *accept_; }

  void accept() override;

 private:
  void UpdateCount();

  TEditPlan& plan_;
  QLabel* summary_;
  QTreeWidget* tree_;
  QPushButton* accept_;
  bool checkable_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_EDIT_PREVIEW_DIALOG_H_
