// Runs the IDE's outside programs (the Free Pascal compiler, the compiled
// program, the tarnwick command) one at a time, without blocking the
// window, and writes their output to the messages pane as it comes.
// Owned by the main window; a running program is killed when it goes.
#ifndef TARNWICK_IDE_TOOL_RUNNER_H_
#define TARNWICK_IDE_TOOL_RUNNER_H_

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarnwick {

class TMessagesPane;

class TToolRunner : public QObject {
  Q_OBJECT

 public:
  TToolRunner(TMessagesPane& messages, QObject* parent);
  ~TToolRunner() override;

  // Starts `program` in `folder`; when it ends, `done` learns whether it
  // ended with status 0. False, with a note in the pane, when another
  // program still runs or this one cannot start.
  bool Run(const QString& program, const QStringList& arguments,
           const QString& folder, std::function<void(bool)> done = {});
  bool Busy() const;
  void Stop();

 private:
  TMessagesPane& messages_;
  QPointer<QProcess> process_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_TOOL_RUNNER_H_
