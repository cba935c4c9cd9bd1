#include "ide/tool_job.h"

#include <sys/resource.h>

#include <QFileInfo>
#include <QTimer>
#include <utility>

namespace tarnwick {

TToolJob::TToolJob(QObject* parent)
    : QObject(parent), process_(new QProcess(this)) {
  connect(process_, &QProcess::readyReadStandardError, this, [this] {
    errors_ += process_->readAllStandardError();
    FlushErrors(false);
  });
  connect(process_, &QProcess::finished, this,
          [this](int code, QProcess::ExitStatus status) {
            TJobResult result;
            result.output = process_->readAllStandardOutput();
            errors_ += process_->readAllStandardError();
            FlushErrors(true);
            if (status == QProcess::NormalExit) {
              result.ran = true;
              result.exit_code = code;
            } else {
              result.failure = QFileInfo(program_).fileName() + " crashed.";
            }
            Finish(std::move(result));
          });
  connect(process_, &QProcess::errorOccurred, this,
          [this](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart) return;
            TJobResult result;
            result.failure =
                "Cannot start " + program_ + ": " + process_->errorString();
            Finish(std::move(result));
          });
}

TToolJob::~TToolJob() {
  OnDone = nullptr;
  OnErrorLine = nullptr;
  if (process_->state() != QProcess::NotRunning) {
    process_->disconnect(this);
    process_->kill();
    process_->waitForFinished(2000);
  }
}

bool TToolJob::Running() const { return !delivered_; }

void TToolJob::SetLimits(qint64 address_space, int time_out_ms) {
  address_space_ = address_space;
  time_out_ms_ = time_out_ms;
}

void TToolJob::Start(const QString& program, const QStringList& arguments,
                     const QString& folder, const QByteArray& input) {
  program_ = program;
  process_->setWorkingDirectory(folder);
  if (address_space_ > 0) {
    const rlim_t most = static_cast<rlim_t>(address_space_);
    // In the child between fork and exec: only async-signal-safe calls.
    process_->setChildProcessModifier([most] {
      const rlimit limit{most, most};
      setrlimit(RLIMIT_AS, &limit);
    });
  }
  if (time_out_ms_ > 0) {
    QTimer::singleShot(time_out_ms_, this, [this] {
      if (finished_) return;
      TJobResult result;
      result.failure = QString("%1 took longer than %2 s and was stopped.")
                           .arg(QFileInfo(program_).fileName())
                           .arg(time_out_ms_ / 1000.0);
      process_->disconnect(this);
      process_->kill();
      process_->waitForFinished(2000);
      Finish(std::move(result));
    });
  }
  process_->start(program, arguments);
  if (!input.isEmpty()) process_->write(input);
  process_->closeWriteChannel();
}

void TToolJob::Cancel() {
  if (finished_) return;
  TJobResult result;
  result.failure = QFileInfo(program_).fileName() + " was cancelled.";
  process_->disconnect(this);
  process_->kill();
  process_->waitForFinished(2000);
  Finish(std::move(result));
}

void TToolJob::FlushErrors(bool all) {
  qsizetype end;
  while ((end = errors_.indexOf('\n')) >= 0) {
    const QString line = QString::fromUtf8(errors_.left(end));
    errors_.remove(0, end + 1);
    if (OnErrorLine) OnErrorLine(line);
  }
  if (all && !errors_.isEmpty()) {
    if (OnErrorLine) OnErrorLine(QString::fromUtf8(errors_));
    errors_.clear();
  }
}

void TToolJob::Finish(TJobResult result) {
  if (finished_) return;
  finished_ = true;
  // Never from inside Start or Cancel's caller's own frame: the caller may
  // delete this job in OnDone.
  QTimer::singleShot(0, this, [this, result = std::move(result)] {
    delivered_ = true;
    if (OnDone) OnDone(result);
  });
}

}  // namespace tarnwick
