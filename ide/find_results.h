// The "Find Results" pane: Search > Find in Project runs `tarnwick find`
// on the saved files of the project and lists one row per occurrence
// (file, line, column, the line's text). Double-clicking a row asks for the
// file to be opened at the place. A run that fails is said in the pane and
// its errors go to the messages pane; a run that takes long can be
// cancelled. Nothing here writes to the project's files.
//
// Owned by the main window's dock; it owns its running job.
#ifndef TARNWICK_IDE_FIND_RESULTS_H_
#define TARNWICK_IDE_FIND_RESULTS_H_

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string_view>

class QTreeWidget;
class QTreeWidgetItem;

namespace tarnwick {

class TRunBar;
class TToolJob;
struct TJobResult;

// One line of `tarnwick find`'s output.
struct TFindHit {
  QString path;
  int line = 0;
  int column = 0;  // 1-based, in bytes of the file
  QString text;
};

// Reads "PATH:LINE:COLUMN:TEXT"; nothing for a line of another form.
std::optional<TFindHit> ParseFindLine(std::string_view line);

class TFindResultsPane : public QWidget {
  Q_OBJECT

 public:
  explicit TFindResultsPane(QWidget* parent = nullptr);
  ~TFindResultsPane() override;

  // Runs `program find PROJECT TEXT` (`--match-case` when asked) in the
  // project's folder; the rows of an earlier run go.
  void Run(const QString& program, const QString& project, const QString& text,
           bool match_case);
  void Cancel();
  bool Running() const;

  QTreeWidget& Rows() const { return *rows_; }
  QString Status() const;

  // Asked to show a place: host path, line, 1-based byte column.
  std::function<void(const QString&, int, int)> OnOpen;
  // An error line of the tool, for the messages pane.
  std::function<void(const QString&)> OnMessage;
  // The run ended (rows filled, status set).
  std::function<void()> OnFinished;

 private:
  void Done(const TJobResult& result);
  void OpenRow(QTreeWidgetItem* item);

  TRunBar* bar_;
  QTreeWidget* rows_;
  QPointer<TToolJob> job_;
  QString text_;
  QString folder_;  // the project's, for shorter file names
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_FIND_RESULTS_H_
