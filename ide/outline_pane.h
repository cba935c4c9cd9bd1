// The "Outline" dock: the declarations of the unit in front, as the
// language server lists them (textDocument/documentSymbol), nested as they
// are in the unit; a double-click (or Enter) puts the cursor on one. It
// follows the editor in front and the text as it is typed, a moment after
// the typing stops, and drops an answer about an older text.
//
// Owned by the main window's dock; it refers to the service, which outlives
// it, and to the editor in front through a QPointer.
#ifndef TARNWICK_IDE_OUTLINE_PANE_H_
#define TARNWICK_IDE_OUTLINE_PANE_H_

#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarnwick {

class TLanguageService;
class TSourceEditor;

class TOutlinePane : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSettleMs = 500;

  TOutlinePane(TLanguageService& service, QWidget* parent = nullptr);

  // Follows `editor` (null: none) from now on.
  void Follow(TSourceEditor* editor);
  // Asks again now.
  void Refresh();

  QTreeWidget& Tree() const { return *tree_; }
  QString Status() const;
  // True while an answer is awaited.
  bool Waiting() const { return request_ >= 0; }

  // Fills the tree from a documentSymbol answer about `editor`.
  void Show(TSourceEditor& editor, const QJsonValue& symbols);

 private:
  void Open(QTreeWidgetItem* item);

  TLanguageService& service_;
  QLabel* status_;
  QTreeWidget* tree_;
  QTimer* settle_;
  QPointer<TSourceEditor> editor_;
  int request_ = -1;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_OUTLINE_PANE_H_
