// A tool button as the framework has it: a button on a tool bar that shows
// picture ImageIndex of the bar's image lists, or a separator that only
// keeps its width free. On a flat bar a button shows its edge only while
// the mouse is over it (its "hot" state, which also swaps in the bar's hot
// picture) or while it is pressed. Its hint shows as a tool tip when
// ShowHint is set.
//
// Owned by its tool bar. OnClick runs guarded: an exception escaping it
// ends in the standard error box (the application object must exist while
// it runs). Form descriptions set the style as text ("tbsButton",
// "tbsSeparator"), not as a registered type.
#ifndef TARNWICK_UI_TOOL_BUTTON_H_
#define TARNWICK_UI_TOOL_BUTTON_H_

#include <QAbstractButton>
#include <QString>
#include <functional>

namespace tarnwick {

class TToolBar;

class TToolButton : public QAbstractButton {
  Q_OBJECT
  Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
  Q_PROPERTY(QString Style READ StyleName WRITE SetStyleName)
  Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
  Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)

 public:
  enum TStyle { kButton, kSeparator };

  explicit TToolButton(QWidget* parent = nullptr);

  int ImageIndex() const { return image_index_; }
  void SetImageIndex(int index);
  TStyle Style() const { return style_; }
  void SetStyle(TStyle style);
  // "tbsButton" or "tbsSeparator"; any other name is kButton.
  QString StyleName() const;
  void SetStyleName(const QString& name);
  const QString& Hint() const { return hint_; }
  void SetHint(const QString& hint);
  bool ShowHint() const { return show_hint_; }
  void SetShowHint(bool show);

  // True while the mouse is over an enabled button.
  bool Hot() const;

  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  TToolBar* Bar() const;
  void UpdateToolTip();

  int image_index_ = -1;
  TStyle style_ = kButton;
  QString hint_;
  bool show_hint_ = false;
  bool mouse_over_ = false;
};

}  // namespace tarnwick

#endif  // TARNWICK_UI_TOOL_BUTTON_H_
