// The "Project Units (exact)" pane: the units `tarnwick units --exact`
// finds for the project with its settings, one per line in the tool's
// order, each with its file as tooltip; double-clicking one asks for its
// file to be opened. The tool's warnings go to the messages pane, line by
// line as it prints them. The list comes from the tool's --graph output,
// which names each unit's file, so one run gives both.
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

class TExactUnitsPane : public QWidget {
  Q_OBJECT

 public:
  explicit TExactUnitsPane(QWidget* parent = nullptr);

  // Runs `program units --exact OPTIONS --graph PROJECT`.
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
  TRunBar* bar_;
  QListWidget* list_;
  QPointer<TToolJob> job_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_EXACT_UNITS_PANE_H_
