// A splitter as the framework has it, right-aligned: a bar 3 pixels wide
// between the control that fills a row (on its left) and a control aligned
// to the row's right edge. Dragging it with the left mouse button changes
// the right-hand control's width, and the fill control takes the rest.
// Neither side is made narrower than MinSize (the framework's 30 pixels).
//
// It finds the two controls in the box layout that holds it: the widgets
// just before and after it. It keeps no pointer to them between drags, so
// either may be rebuilt. Owned by its parent widget.
#ifndef TARNWICK_UI_SPLITTER_H_
#define TARNWICK_UI_SPLITTER_H_

#include <QPointer>
#include <QWidget>

namespace tarnwick {

class TSplitter : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int MinSize READ MinSize WRITE SetMinSize)

 public:
  static constexpr int kWidth = 3;
  static constexpr int kDefaultMinSize = 30;

  explicit TSplitter(QWidget* parent = nullptr);

  int MinSize() const { return min_size_; }
  void SetMinSize(int size) { min_size_ = size; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int min_size_ = kDefaultMinSize;
  // The drag in progress: the two controls and where it started.
  QPointer<QWidget> fill_;
  QPointer<QWidget> control_;
  int start_x_ = 0;
  int start_control_width_ = 0;
  int start_fill_width_ = 0;
};

}  // namespace tarnwick

#endif  // TARNWICK_UI_SPLITTER_H_
