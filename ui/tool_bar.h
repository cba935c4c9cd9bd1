// A tool bar as the framework has it: a strip that lines up its tool
// buttons from left to right in the order they were created, draws etched
// edges on the sides it is told to, and sizes its height to the buttons
// plus those edges. The buttons take their pictures from the bar's image
// lists: Images normally, HotImages while the mouse is over a button.
//
// Owned by its parent widget; it owns its buttons (child widgets) and
// borrows its image lists, which belong to the form. Form descriptions set
// the edges as text ("ebLeft,ebTop,ebRight,ebBottom"), not as a registered
// type: Qt's type registry outlives the add-in's library.
#ifndef TARNWICK_UI_TOOL_BAR_H_
#define TARNWICK_UI_TOOL_BAR_H_

#include <QPointer>
#include <QString>
#include <QWidget>

#include "ui/image_list.h"

namespace tarnwick {

class TToolButton;

class TToolBar : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
  Q_PROPERTY(QString EdgeBorders READ EdgeBordersText WRITE SetEdgeBordersText)
  Q_PROPERTY(int ButtonHeight READ ButtonHeight WRITE SetButtonHeight)

 public:
  // The width of one etched edge.
  static constexpr int kEdgeWidth = 2;

  explicit TToolBar(QWidget* parent = nullptr);

  bool Flat() const { return flat_; }
  void SetFlat(bool flat);
  int ButtonHeight() const { return button_height_; }
  void SetButtonHeight(int height);

  // "ebLeft", "ebTop", "ebRight", "ebBottom", comma-separated, any order;
  // other names are ignored.
  QString EdgeBordersText() const;
  void SetEdgeBordersText(const QString& edges);
  // The bar's margins: kEdgeWidth on each side that has an edge.
  QMargins Edges() const;

  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images);
  TImageList* HotImages() const { return hot_images_; }
  void SetHotImages(TImageList* images);

  // Lines up the buttons and sets the bar's height; done on showing and
  // resizing, and whenever a button's size or style changes.
  void ArrangeButtons();

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void RepaintButtons();

  bool flat_ = false;
  int button_height_ = 22;
  bool edge_left_ = false;
  bool edge_top_ = true;  // the framework's default: the top edge only
  bool edge_right_ = false;
  bool edge_bottom_ = false;
  QPointer<TImageList> images_;
  QPointer<TImageList> hot_images_;
};

}  // namespace tarnwick

#endif  // TARNWICK_UI_TOOL_BAR_H_
