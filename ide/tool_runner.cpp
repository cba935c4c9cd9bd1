#include "ide/tool_runner.h"

#include <utility>

#include "ide/messages_pane.h"

namespace tarnwick {

TToolRunner::TToolRunner(TMessagesPane& messages, QObject* parent)
    : QObject(parent), messages_(messages) {}

TToolRunner::~TToolRunner() { Stop(); }

bool TToolRunner::Busy() const {
  return process_ && process_->state() != QProcess::NotRunning;
}

void TToolRunner::Stop() {
  if (!process_) return;
  process_->disconnect();
  process_->kill();
  process_->waitForFinished(2000);
  delete process_.data();
}

bool TToolRunner::Run(const QString& program, const QStringList& arguments,
                      const QString& folder, std::function<void(bool)> done) {
  if (Busy()) {
    messages_.Add("Another program is still running; wait for it to end.");
    return false;
  }
  delete process_.data();
  auto* process = new QProcess(this);
  process_ = process;
  process->setWorkingDirectory(folder);
  process->setProcessChannelMode(QProcess::MergedChannels);
  connect(process, &QProcess::readyRead, this, [this, process] {
    messages_.Add(QString::fromLocal8Bit(process->readAll()));
  });
  connect(
      process, &QProcess::finished, this,
      [this, process, program, done = std::move(done)](
          int code, QProcess::ExitStatus status) {
        const QString rest = QString::fromLocal8Bit(process->readAll());
        if (!rest.isEmpty()) messages_.Add(rest);
        const bool ok = status == QProcess::NormalExit && code == 0;
        messages_.Add(
            ok ? "Done."
               : QString("%1 ended with status %2.").arg(program).arg(code));
        process->deleteLater();
        if (done) done(ok);
      });
  messages_.Add("> " + program + " " + arguments.join(' '));
  process->start(program, arguments);
  if (!process->waitForStarted(5000)) {
    messages_.Add("Cannot start " + program + ": " + process->errorString());
    delete process;
    return false;
  }
  return true;
}

}  // namespace tarnwick
