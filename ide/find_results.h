// The "Find Results" pane: one row per place (file, line, column, the
// line's text), filled by Search > Find in Project (the language server's
// search of the project's units, over the editors' text as it is on
// screen) or by Find References. Double-clicking a row asks for the file
// to be opened at the place. While a search runs, the pane says so and
// offers Cancel. Nothing here writes to the project's files.
//
// Owned by the main window's dock; the search itself is the main window's.
#ifndef TARNWICK_IDE_FIND_RESULTS_H_
#define TARNWICK_IDE_FIND_RESULTS_H_

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace tarnwick {

class TRunBar;

// One place found.
struct TFindHit {
  QString path;
  int line = 0;       // 0-based
  int character = 0;  // 0-based, in UTF-16 units of the line
  QString text;       // the line
};

class TFindResultsPane : public QWidget {
  Q_OBJECT

 public:
  explicit TFindResultsPane(QWidget* parent = nullptr);
  ~TFindResultsPane() override;

  // A search began: the rows go, `status` shows with Cancel.
  void Begin(const QString& status);
  // Shows `hits` (files in `folder` by their names there) and `status`.
  void Show(const QList<TFindHit>& hits, const QString& folder,
            const QString& status);
  // The search ended without rows: `status` says why.
  void Fail(const QString& status);
  bool Running() const { return running_; }

  QTreeWidget& Rows() const { return *rows_; }
  QString Status() const;

  // Asked to show a place: host path, 0-based line and UTF-16 column.
  std::function<void(const QString&, int, int)> OnOpen;
  // The user cancelled the search.
  std::function<void()> OnCancel;
  // The search ended (rows filled, status set).
  std::function<void()> OnFinished;

 private:
  void OpenRow(QTreeWidgetItem* item);

  TRunBar* bar_;
  QTreeWidget* rows_;
  bool running_ = false;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_FIND_RESULTS_H_
