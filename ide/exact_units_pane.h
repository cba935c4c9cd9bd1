// The "Project Units (exact)" pane: the units the project has for its
// defines and target, as the language server's `tarnwick.units` command
// lists them, one per line in its order, each with its file as tooltip;
// double-clicking one asks for its file to be opened. While the server
// works, the pane says so and offers Cancel.
//
// Owned by the main window's dock; the request itself is the main window's.
#ifndef TARNWICK_IDE_EXACT_UNITS_PANE_H_
#define TARNWICK_IDE_EXACT_UNITS_PANE_H_

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QListWidget;

namespace tarnwick {

class TRunBar;

struct TUnitRow {
  QString name;
  QString path;  // host path; empty when the unit was not found
};

// Reads the answer of `tarnwick.units`: a list of units (each a name, or an
// object with "name" and "uri" or "path"), bare or as {"units": [...]}.
QList<TUnitRow> ReadUnitRows(const QJsonValue& result);

class TExactUnitsPane : public QWidget {
  Q_OBJECT

 public:
  explicit TExactUnitsPane(QWidget* parent = nullptr);

  void Begin(const QString& status);
  void Show(const QList<TUnitRow>& units);
  void Fail(const QString& status);
  bool Running() const { return running_; }

  QListWidget& List() const { return *list_; }
  QString Status() const;

  std::function<void(const QString&)> OnOpen;
  std::function<void()> OnCancel;
  std::function<void()> OnFinished;

 private:
  TRunBar* bar_;
  QListWidget* list_;
  bool running_ = false;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_EXACT_UNITS_PANE_H_
