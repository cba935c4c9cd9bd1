// One run of an outside program whose output the IDE reads itself (the
// tarnwick command's find and exact units, Graphviz's dot): standard
// output is gathered whole, standard error comes line by line, and the
// caller learns the exit status. The run never blocks the window and can
// be cancelled, and limited in memory and time; a program that does not
// start, crashes, runs out of time or is cancelled ends with a reason for
// the user instead of an exit status.
//
// Owned by whoever starts it (a Qt parent); destroying it kills the
// program. One run per job: start another job for the next one.
#ifndef TARNWICK_IDE_TOOL_JOB_H_
#define TARNWICK_IDE_TOOL_JOB_H_

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarnwick {

struct TJobResult {
  bool ran = false;  // ended by itself with an exit status
  int exit_code = -1;
  QString failure;  // why it did not end normally, when !ran
  QByteArray output;
};

class TToolJob : public QObject {
  Q_OBJECT

 public:
  explicit TToolJob(QObject* parent);
  ~TToolJob() override;

  // Called for each line on standard error, without its line end.
  std::function<void(const QString&)> OnErrorLine;
  // Called once, when the run ends in any way.
  std::function<void(const TJobResult&)> OnDone;

  // Limits for the program that Start starts: its address space in bytes
  // (RLIMIT_AS, set in the child before it runs; 0: none), and its running
  // time in milliseconds (0: none), after which it is killed and the run
  // ends with "PROGRAM took longer than N s and was stopped."
  void SetLimits(qint64 address_space, int time_out_ms);

  // Starts `program`; `input` is written to its standard input, which is
  // then closed. OnDone runs later, never from inside Start.
  void Start(const QString& program, const QStringList& arguments,
             const QString& folder, const QByteArray& input = {});
  // True until OnDone has been called.
  bool Running() const;
  // Kills the program; OnDone gets "cancelled".
  void Cancel();

 private:
  void Finish(TJobResult result);
  void FlushErrors(bool all);

  QProcess* process_;
  QByteArray errors_;
  QString program_;
  qint64 address_space_ = 0;
  int time_out_ms_ = 0;
  bool finished_ = false;
  bool delivered_ = false;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_TOOL_JOB_H_
