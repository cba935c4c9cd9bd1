// A status bar as the framework has it: a row of panels of fixed widths,
// each with its own text, the last one reaching to the right edge. It is
// the TStatusBar of platform/progress.h, so a long operation such as the
// unit walk can write a panel directly.
//
// Owned by its parent widget. Form descriptions give the panels' widths as
// text, "50,50,50"; a fresh bar shows every panel empty. A new text shows
// when pending messages are next processed.
#ifndef TARNWICK_UI_STATUS_BAR_H_
#define TARNWICK_UI_STATUS_BAR_H_

#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/progress.h"

namespace tarnwick {

class TStatusBarWidget : public QWidget, public TStatusBar {
  Q_OBJECT
  Q_PROPERTY(QString PanelWidths READ PanelWidthsText WRITE SetPanelWidthsText)

 public:
  explicit TStatusBarWidget(QWidget* parent = nullptr);

  int PanelCount() const { return static_cast<int>(panels_.size()); }
  // Replaces the panels by empty ones of these widths.
  void SetPanelWidths(const std::vector<int>& widths);
  int PanelWidth(int index) const;
  // Panel `index`'s text; both throw EListError when there is no such panel.
  const std::string& PanelText(int index) const;
  void SetPanelText(int index, const std::string& text) override;
  // Where panel `index` is drawn, its bevel included.
  QRect PanelRect(int index) const;

  QString PanelWidthsText() const;
  void SetPanelWidthsText(const QString& widths);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct TPanelData {
    int width = 50;
    std::string text;
  };
  const TPanelData& Panel(int index) const;

  std::vector<TPanelData> panels_;
};

}  // namespace tarnwick

#endif  // TARNWICK_UI_STATUS_BAR_H_
