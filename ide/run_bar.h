// The line above a pane whose contents come from an outside program: what
// runs or how it ended, and a Cancel button while it runs. A run that goes
// on for long is said to be slow, with the way to stop it, so a hanging
// program never leaves the user waiting without a word. Owned by its pane.
#ifndef TARNWICK_IDE_RUN_BAR_H_
#define TARNWICK_IDE_RUN_BAR_H_

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace tarnwick {

class TRunBar : public QWidget {
  Q_OBJECT

 public:
  explicit TRunBar(QWidget* parent = nullptr);

  // A run began: `text` is shown and Cancel is offered.
  void Started(const QString& text);
  // The run ended: `text` is shown, Cancel goes.
  void Finished(const QString& text);
  QString Text() const;

  std::function<void()> OnCancel;

 private:
  QLabel* text_;
  QPushButton* cancel_;
  QTimer* slow_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_RUN_BAR_H_
