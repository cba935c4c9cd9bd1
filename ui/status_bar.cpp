/*
 * Draws TStatusBarWidget's panels and keeps their texts. PanelRect places each panel by adding the
 * widths of the panels before it, leaves a two-pixel gap above all panels and before each one
 * after the first, and stretches the last to the widget's right edge. Setting a text repaints only
 * that panel's rectangle, and paintEvent draws each non-empty rectangle as a one-pixel lowered
 * bevel with the text clipped inside it.
 */
#include "ui/status_bar.h"

#include <QPainter>
#include <QStringList>

#include "platform/errors.h"
#include "ui/text.h"

namespace tarnwick {

namespace {
// The gap above the panels and between two of them, as Windows draws it.
constexpr int kGap = 2;
// Room between a panel's bevel and its text.
constexpr int kTextIndent = 2;
}  // namespace

TStatusBarWidget::TStatusBarWidget(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TStatusBarWidget::SetPanelWidths(const std::vector<int>& widths) {
  // assign resets every panel, so changing the widths also clears all texts.
  panels_.assign(widths.size(), TPanelData());
  for (size_t i = 0; i < widths.size(); ++i) panels_[i].width = widths[i];
  update();
}

const TStatusBarWidget::TPanelData& TStatusBarWidget::Panel(int index) const {
  if (index < 0 || index >= PanelCount()) throw EListError(index);
  return panels_[index];
}

int TStatusBarWidget::PanelWidth(int index) const { return Panel(index).width; }

const std::string& TStatusBarWidget::PanelText(int index) const {
  return Panel(index).text;
}

void TStatusBarWidget::SetPanelText(int index, const std::string& text) {
  // Panel throws EListError for a bad index before panels_ is indexed.
  Panel(index);  // checks the index
  // An unchanged text schedules no repaint.
  if (panels_[index].text == text) return;
  panels_[index].text = text;
  update(PanelRect(index));
}

QRect TStatusBarWidget::PanelRect(int index) const {
  Panel(index);
  int left = 0;
  for (int i = 0; i < index; ++i) left += panels_[i].width;
  // Each panel ends at the sum of the widths so far; the last one at the
  // bar's right edge.
  const int right =
      index == PanelCount() - 1 ? width() : left + panels_[index].width;
  if (index > 0) left += kGap;
  return QRect(QPoint(left, kGap), QPoint(right - 1, height() - 1));
}

QString TStatusBarWidget::PanelWidthsText() const {
  QStringList widths;
  for (const TPanelData& panel : panels_) {
    widths << QString::number(panel.width);
  }
  return widths.join(',');
}

void TStatusBarWidget::SetPanelWidthsText(const QString& widths) {
  std::vector<int> values;
  for (const QString& width : widths.split(',', Qt::SkipEmptyParts)) {
    // toInt yields 0 for a non-number, and empty entries are dropped, so "50,,50" gives two
    // panels.
    values.push_back(width.trimmed().toInt());
  }
  SetPanelWidths(values);
}

void TStatusBarWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor shadow = palette().color(QPalette::Dark);
  const QColor light = palette().color(QPalette::Light);
  for (int i = 0; i < PanelCount(); ++i) {
    const QRect rect = PanelRect(i);
    // A last panel pushed past the right edge by earlier widths has no width and is skipped.
    if (rect.width() <= 0 || rect.height() <= 0) continue;
    // A lowered bevel, one pixel wide.
    painter.fillRect(rect.left(), rect.top(), rect.width(), 1, shadow);
    painter.fillRect(rect.left(), rect.top(), 1, rect.height(), shadow);
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, light);
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), light);
    const QRect text_rect =
        rect.adjusted(1 + kTextIndent, 1, -1 - kTextIndent, -1);
    painter.setPen(palette().color(QPalette::WindowText));
    // The clip keeps long text inside the bevel; it is switched off before the next panel.
    painter.setClipRect(text_rect);
    painter.drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter,
                     ToQString(panels_[i].text));
    painter.setClipping(false);
  }
}

}  // namespace tarnwick
