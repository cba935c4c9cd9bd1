// The "Project Units (exact)" pane: the units `tarnwick units --exact`
// finds for the project with its settings, one per line in the tool's
// order, each with its file (from a second run with --paths) as tooltip;
// double-clicking one asks for its file to be opened. The tool's warnings
// go to the messages pane, line by line as it prints them.
//
// Owned by the main window's dock; it owns its running job.
#ifndef TARNWICK_IDE_EXACT_UNITS_PANE_H_
#define TARNWICK_IDE_EXACT_UNITS_PANE_H_

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QListWidget;

namespace tarnwick {

class TRunBar;
class TToolJob;
struct TJobResult;

class TExactUnitsPane : public QWidget {
  Q_OBJECT

 public:
  explicit TExactUnitsPane(QWidget* parent = nullptr);

  // Runs `program units --exact OPTIONS PROJECT`, then with --paths.
  void Run(const QString& program, const QString& project,
           const QStringList& options);
  void Cancel();
  bool Running() const;

  QListWidget& List() const { return *list_; }
  QString Status() const;

  std::function<void(const QString&)> OnOpen;
  std::function<void(const QString&)> OnMessage;
  std::function<void()> OnFinished;

 private:
  // Runs one step; `next` gets its result when it ended with status 0.
  // `messages`: its error lines go to the messages pane.
  void Step(const QString& program, const QStringList& arguments, bool messages,
            std::function<void(const TJobResult&)> next);
  void End(const QString& text);

  TRunBar* bar_;
  QListWidget* list_;
  QPointer<TToolJob> job_;
  QString folder_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_EXACT_UNITS_PANE_H_
