/*
 * Draws a single-selection list of fixed-height rows from a TListBoxItems model and keeps a
 * selected row and a focused row in step with it. The model's insert, remove and reset signals,
 * connected in the constructor, shift both indices, recompute the scroll range and repaint only
 * from the first changed row when that row is on screen. The vertical scroll bar counts rows, so
 * its value is the top row and its page step is the number of whole rows that fit. Mouse and key
 * handlers end in SelectByUser, and every hook runs through Fire.
 */
#include "ui/list_box.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionSlider>
#include <algorithm>

#include "ui/guarded.h"
#include "ui/list_box_items.h"
#include "ui/text.h"

namespace tarnwick {

namespace {

// Room between a row's left edge and its text, as the system draws it.
constexpr int kTextIndent = 2;

// A scroll bar that repaints only when it would look different. Each item
// added changes its range, but once the handle is at its smallest size
// that rarely moves a pixel, and repainting it for every item of a walk
// would cost more than the walk.
class TListScrollBar : public QScrollBar {
 public:
  TListScrollBar() : QScrollBar(Qt::Vertical) {}

 protected:
  // The base class is called only when the handle, the end flags or the size differ, which skips
  // the repaint it would otherwise ask for; look_ is stored first so the next change is compared
  // with what is now drawn.
  void sliderChange(SliderChange change) override {
    const TLook look = Look();
    if (look == look_) return;
    look_ = look;
    QScrollBar::sliderChange(change);
  }

 private:
  struct TLook {
    QRect handle;
    bool at_minimum = false;
    bool at_maximum = false;
    QSize size;
    bool operator==(const TLook&) const = default;
  };
  TLook Look() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                    QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum(), size()};
  }

  // Never equal to a real look, so the first change repaints.
  TLook look_{QRect(-1, -1, -1, -1), false, false, QSize()};
};

}  // namespace

// items_ is a QObject child, so it is destroyed with the widget, and the scroll area takes
// ownership of the TListScrollBar. UpdateScrollBar runs last because the range needs both the
// items and the viewport.
TListBox::TListBox(QWidget* parent)
    : QAbstractScrollArea(parent), items_(new TListBoxItems(this)) {
  connect(items_, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) {
            RowsInserted(first, last);
          });
  connect(items_, &QAbstractItemModel::rowsRemoved, this,
          [this](const QModelIndex&, int first, int last) {
            RowsRemoved(first, last);
          });
  connect(items_, &QAbstractItemModel::modelReset, this,
          [this] { ItemsReset(); });
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBar(new TListScrollBar());
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  verticalScrollBar()->setSingleStep(1);
  UpdateScrollBar();
}

TListBox::~TListBox() = default;

TStrings& TListBox::Items() { return *items_; }
const TStrings& TListBox::Items() const { return *items_; }
QAbstractItemModel* TListBox::model() const { return items_; }

bool TListBox::Sorted() const { return items_->Sorted(); }

void TListBox::SetSorted(bool sorted) { items_->SetSorted(sorted); }

void TListBox::SetItemHeight(int height) {
  if (height <= 0 || height == item_height_) return;
  item_height_ = height;
  UpdateScrollBar();
  viewport()->update();
}

int TListBox::TopIndex() const { return verticalScrollBar()->value(); }

int TListBox::PageRows() const {
  // For example, a viewport 130 pixels tall with 13-pixel rows gives 10, and one only 5 pixels
  // tall gives 0, which is raised to 1.
  return std::max(1, viewport()->height() / item_height_);
}

int TListBox::LastShownRow() const {
  // A partly shown row at the bottom counts.
  return TopIndex() + (viewport()->height() + item_height_ - 1) / item_height_ -
         1;
}

QRect TListBox::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != items_) return {};
  return QRect(0, (index.row() - TopIndex()) * item_height_,
               viewport()->width(), item_height_);
}

int TListBox::IndexAt(const QPoint& point) const {
  // Negative y is rejected before dividing, because integer division truncates toward zero and
  // would map -5 to the top row.
  if (point.y() < 0) return -1;
  const int row = TopIndex() + point.y() / item_height_;
  return row < items_->Count() ? row : -1;
}

QSize TListBox::sizeHint() const { return QSize(121, 97); }

void TListBox::UpdateScrollBar() {
  QScrollBar& bar = *verticalScrollBar();
  const int page = PageRows();
  bar.setPageStep(page);
  // The highest top row still leaves a full last page: 30 items and a page of 10 give a range of 0
  // to 20, and fewer items than a page give 0 to 0.
  bar.setRange(0, std::max(0, items_->Count() - page));
}

void TListBox::ScrollIntoView(int row) {
  // Scrolls as little as possible: a row above the top becomes the top, and a row below the page
  // becomes its last whole row, so row 25 with a page of 10 sets the value to 16.
  if (row < 0) return;
  QScrollBar& bar = *verticalScrollBar();
  if (row < TopIndex()) {
    bar.setValue(row);
  } else if (row >= TopIndex() + PageRows()) {
    bar.setValue(row - PageRows() + 1);
  }
}

void TListBox::RepaintFrom(int row) {
  // Rows below the ones shown do not change the picture.
  if (row > LastShownRow()) return;
  // A row above the top clamps to pixel 0, so the whole viewport repaints; everything below the
  // row is invalidated because an insert or a removal shifts all the rows beneath it.
  const int top = std::max(0, (row - TopIndex()) * item_height_);
  viewport()->update(0, top, viewport()->width(), viewport()->height() - top);
}

void TListBox::RowsInserted(int first, int last) {
  const int count = last - first + 1;
  if (selected_ >= first) selected_ += count;
  // Count() already includes the new rows here, so when the list was empty before, it equals count
  // and the focus stays on row 0, which is now the first new item.
  if (focused_ >= first && items_->Count() > count) focused_ += count;
  UpdateScrollBar();
  RepaintFrom(first);
}

void TListBox::RowsRemoved(int first, int last) {
  const int count = last - first + 1;
  // A selection inside the removed span is cleared, not moved to a neighbour.
  if (selected_ > last) {
    selected_ -= count;
  } else if (selected_ >= first) {
    selected_ = -1;
  }
  if (focused_ > last) {
    focused_ -= count;
  } else if (focused_ >= first) {
    // The focus falls to the row now at first, to the new last row if first is past the end, or to
    // 0 when the list is empty: with 5 items and focus on 4, deleting row 4 gives min(4, 3) = 3.
    focused_ = std::min(first, std::max(0, items_->Count() - 1));
  }
  UpdateScrollBar();
  RepaintFrom(first);
}

void TListBox::ItemsReset() {
  selected_ = -1;
  focused_ = 0;
  UpdateScrollBar();
  verticalScrollBar()->setValue(0);
  viewport()->update();
}

void TListBox::SetItemIndex(int index) {
  const int old = selected_;
  // Focus moves only with a real selection; selecting nothing leaves the focus rectangle where it
  // was.
  selected_ = index >= 0 && index < items_->Count() ? index : -1;
  if (selected_ >= 0) {
    focused_ = selected_;
    ScrollIntoView(selected_);
  }
  if (old != selected_) viewport()->update();
}

void TListBox::SelectByUser(int row) {
  if (items_->Count() == 0) return;
  // Clamping lets the key handlers pass raw targets: Up on row 0 gives -1, which selects row 0.
  // The repaint is unconditional because the focus rectangle may move even when the selection does
  // not. OnClick runs after the state is set, so the hook sees the new ItemIndex().
  row = std::clamp(row, 0, items_->Count() - 1);
  const bool changed = row != selected_;
  selected_ = row;
  focused_ = row;
  ScrollIntoView(row);
  viewport()->update();
  if (changed) Fire(OnClick);
}

int TListBox::FindPrefix(const QString& c) const {
  const int count = items_->Count();
  // Checks focused_ + 1 onward and the focused row itself last (step == count); an empty list
  // skips the loop. With a9, b10 and c11 after focused row 8, 'c' returns 11.
  for (int step = 1; step <= count; ++step) {
    const int row = (focused_ + step) % count;
    if (ToQString(items_->Get(row)).startsWith(c, Qt::CaseInsensitive)) {
      return row;
    }
  }
  return -1;
}

void TListBox::Fire(const std::function<void()>& hook) {
  if (!hook) return;
  // A copy: the hook may replace itself while it runs.
  std::function<void()> run = hook;
  Guarded(run);
}

void TListBox::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QPalette& colours = palette();
  const int width = viewport()->width();
  // rect().bottom() is inclusive, so a damaged band from y 26 to 51 with 13-pixel rows and
  // TopIndex() 0 paints rows 2 and 3. last is capped at Count() - 1, so an empty list paints no
  // rows.
  const int first = TopIndex() + event->rect().top() / item_height_;
  const int last = std::min(items_->Count() - 1,
                            TopIndex() + event->rect().bottom() / item_height_);
  for (int row = first; row <= last; ++row) {
    const QRect rect(0, (row - TopIndex()) * item_height_, width, item_height_);
    const bool selected = row == selected_;
    if (selected) painter.fillRect(rect, colours.color(QPalette::Highlight));
    painter.setPen(
        colours.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(rect.adjusted(kTextIndent, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     ToQString(items_->Get(row)));
  }
  // Drawn after the rows so it lies over the highlight; its background colour matches the fill
  // under the focused row.
  if (hasFocus() && focused_ >= first && focused_ <= last) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect =
        QRect(0, (focused_ - TopIndex()) * item_height_, width, item_height_);
    option.backgroundColor = colours.color(
        focused_ == selected_ ? QPalette::Highlight : QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
}

void TListBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBar();
}

// The offsets go unused: paintEvent reads the top row from the scroll bar, so a full repaint is
// all a scroll needs.
void TListBox::scrollContentsBy(int, int) { viewport()->update(); }

void TListBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int row = IndexAt(event->position().toPoint());
  if (row >= 0) SelectByUser(row);
}

void TListBox::mouseMoveEvent(QMouseEvent* event) {
  // Dragging with the button down follows the mouse within the rows shown.
  if (!(event->buttons() & Qt::LeftButton) || items_->Count() == 0) return;
  // y is clamped into the viewport, so a drag above or below it selects the first or last row it
  // shows, capped at the last item.
  const int y = std::clamp(static_cast<int>(event->position().y()), 0,
                           std::max(0, viewport()->height() - 1));
  SelectByUser(std::min(TopIndex() + y / item_height_, items_->Count() - 1));
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // The double-click stands for the second press as well.
  mousePressEvent(event);
  // Fires even when the press found no row, so a double-click on empty space still runs
  // OnDblClick.
  Fire(OnDblClick);
}

void TListBox::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
  Fire(OnEnter);
}

void TListBox::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
  Fire(OnExit);
}

void TListBox::keyPressEvent(QKeyEvent* event) {
  Fire(OnKeyDown);
  const int count = items_->Count();
  int target = -1;
  switch (event->key()) {
    case Qt::Key_Up:
      target = focused_ - 1;
      break;
    case Qt::Key_Down:
      target = focused_ + 1;
      break;
    case Qt::Key_PageUp:
      // Page keys move one row less than a page, so with 10 rows shown PageDown from row 0 lands
      // on row 9, the last row of that page.
      target = focused_ - (PageRows() - 1);
      break;
    case Qt::Key_PageDown:
      target = focused_ + (PageRows() - 1);
      break;
    case Qt::Key_Home:
      target = 0;
      break;
    case Qt::Key_End:
      target = count - 1;
      break;
    default: {
      const QString text = event->text();
      if (text.isEmpty() || !text.at(0).isPrint()) {
        // Non-printing keys are ignored so they propagate to the parent widget; only the first
        // typed character is searched.
        event->ignore();
        return;
      }
      Fire(OnKeyPress);
      target = FindPrefix(text.left(1));
      if (target < 0) return;
      break;
    }
  }
  SelectByUser(target);
}

}  // namespace tarnwick
