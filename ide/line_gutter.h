// The line-number gutter at the left of a source editor: the numbers of the
// lines shown, the current one in bold. Its width follows the number of
// digits of the last line. Made and owned by its TSourceEditor, which
// tells it when to repaint and draws it through PaintGutter.
#ifndef TARNWICK_IDE_LINE_GUTTER_H_
#define TARNWICK_IDE_LINE_GUTTER_H_

#include <QWidget>

namespace tarnwick {

class TSourceEditor;

class TLineGutter : public QWidget {
  Q_OBJECT

 public:
  explicit TLineGutter(TSourceEditor& editor);

  // The width that shows every line number of the editor's text.
  int WidthNeeded() const;
  QSize sizeHint() const override { return {WidthNeeded(), 0}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TSourceEditor& editor_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_LINE_GUTTER_H_
