// A panel as the framework draws it: a plain container with an optional
// outer and inner bevel (raised or lowered) and a border between them. Its
// colour is its parent's. Its contents margins are the bevels and border,
// so layouts inside keep clear of them. Owned by its parent widget.
//
// Form descriptions set the bevels by the framework's names ("bvRaised").
// They are text, not a registered enum type: Qt's type registry outlives
// the add-in's library, and must hold nothing of it after unload.
#ifndef TARNWICK_UI_PANEL_H_
#define TARNWICK_UI_PANEL_H_

#include <QString>
#include <QWidget>

namespace tarnwick {

class TPanel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString BevelInner READ BevelInnerName WRITE SetBevelInnerName)
  Q_PROPERTY(QString BevelOuter READ BevelOuterName WRITE SetBevelOuterName)
  Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
  Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)

 public:
  enum TBevel { kNone, kLowered, kRaised };
  // "bvNone", "bvLowered", "bvRaised"; any other name is kNone.
  static TBevel BevelFromName(const QString& name);
  static QString BevelName(TBevel bevel);

  explicit TPanel(QWidget* parent = nullptr);

  TBevel BevelInner() const { return bevel_inner_; }
  TBevel BevelOuter() const { return bevel_outer_; }
  int BevelWidth() const { return bevel_width_; }
  int BorderWidth() const { return border_width_; }
  void SetBevelInner(TBevel bevel);
  void SetBevelOuter(TBevel bevel);
  void SetBevelWidth(int width);
  void SetBorderWidth(int width);
  QString BevelInnerName() const { return BevelName(bevel_inner_); }
  QString BevelOuterName() const { return BevelName(bevel_outer_); }
  void SetBevelInnerName(const QString& name) {
    SetBevelInner(BevelFromName(name));
  }
  void SetBevelOuterName(const QString& name) {
    SetBevelOuter(BevelFromName(name));
  }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void UpdateMargins();

  // The framework's defaults: a raised outer bevel, one pixel wide.
  TBevel bevel_inner_ = kNone;
  TBevel bevel_outer_ = kRaised;
  int bevel_width_ = 1;
  int border_width_ = 0;
};

}  // namespace tarnwick

#endif  // TARNWICK_UI_PANEL_H_
