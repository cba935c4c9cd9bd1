// A list box as the framework has it: a single-selection list of 8-bit
// strings whose items are a TStrings (Items()), optionally sorted ignoring
// letter case, in rows of a fixed item height.
//
// It draws its rows itself, as the system's list box does, so that adding
// an item costs a repaint only when the item lands among the rows shown;
// a walk can stream thousands of names into it. Selecting follows the
// system's rules: a click selects the row under the mouse (a click below
// the last row selects nothing), dragging follows the mouse, the arrow,
// page, Home and End keys move from the focused row, and a typed character
// selects the next item that starts with it. Deleting the selected item
// leaves none selected.
//
// The events are plain hooks, set by the owning form; each runs guarded,
// so an exception escaping it ends in the standard error box (the
// application object must exist while they run):
//   OnClick     the user changed the selection (mouse or keyboard), not
//               SetItemIndex or changes to the items;
//   OnDblClick  a double-click anywhere in the list, on an item or not;
//   OnEnter     the list box got the keyboard focus; OnExit  it lost it;
//   OnKeyDown   a key went down, before the list box acts on it;
//   OnKeyPress  the key typed a character, before the list box searches.
//
// Owned by its parent widget; the items live as long as the list box.
// Form descriptions set "Sorted" and "ItemHeight" as properties.
#ifndef TARNWICK_UI_LIST_BOX_H_
#define TARNWICK_UI_LIST_BOX_H_

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QModelIndex>
#include <functional>

#include "platform/string_list.h"

class QAbstractItemModel;

namespace tarnwick {

class TListBoxItems;

class TListBox : public QAbstractScrollArea {
  Q_OBJECT
  Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
  Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)

 public:
  explicit TListBox(QWidget* parent = nullptr);
  ~TListBox() override;

  TStrings& Items();
  const TStrings& Items() const;

  bool Sorted() const;
  void SetSorted(bool sorted);
  int ItemHeight() const { return item_height_; }
  void SetItemHeight(int height);

  // The selected item's index, or -1 when none is selected.
  int ItemIndex() const { return selected_; }
  // Selects item `index` and scrolls it into view; -1 (or any index out of
  // range) selects nothing. Does not run OnClick.
  void SetItemIndex(int index);
  // The first row shown.
  int TopIndex() const;

  // The items as a Qt model (one column), for looking at them from Qt.
  QAbstractItemModel* model() const;
  // Where item `index` of model() is drawn, in viewport coordinates.
  QRect visualRect(const QModelIndex& index) const;
  // The row at `point` (viewport coordinates), or -1 below the last one.
  int IndexAt(const QPoint& point) const;
  // Always single selection.
  QAbstractItemView::SelectionMode selectionMode() const {
    return QAbstractItemView::SingleSelection;
  }

  std::function<void()> OnClick;
  std::function<void()> OnDblClick;
  std::function<void()> OnEnter;
  std::function<void()> OnExit;
  std::function<void()> OnKeyDown;
  std::function<void()> OnKeyPress;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void RowsInserted(int first, int last);
  void RowsRemoved(int first, int last);
  void ItemsReset();
  // Rows that fit whole in the viewport (at least 1).
  int PageRows() const;
  int LastShownRow() const;
  void UpdateScrollBar();
  void ScrollIntoView(int row);
  void RepaintFrom(int row);
  // The user selects `row` (clamped to the items); runs OnClick when the
  // selection changes.
  void SelectByUser(int row);
  // The next item after the focused one that starts with `c`, ignoring
  // letter case, wrapping around; -1 when none does.
  int FindPrefix(const QString& c) const;
  static void Fire(const std::function<void()>& hook);

  TListBoxItems* items_;  // a child of this widget
  int item_height_ = 13;
  int selected_ = -1;
  int focused_ = 0;  // the row with the focus rectangle, the keys' start
};

}  // namespace tarnwick

#endif  // TARNWICK_UI_LIST_BOX_H_
