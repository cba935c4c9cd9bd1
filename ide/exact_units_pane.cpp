#include "ide/exact_units_pane.h"

#include <QFileInfo>
#include <QListWidget>
#include <QVBoxLayout>
#include <utility>

#include "ide/run_bar.h"
#include "ide/tool_job.h"

namespace tarnwick {

TExactUnitsPane::TExactUnitsPane(QWidget* parent)
    : QWidget(parent), bar_(new TRunBar()), list_(new QListWidget()) {
  setObjectName("ExactUnits");
  list_->setObjectName("ExactUnitList");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(bar_);
  layout->addWidget(list_);
  bar_->OnCancel = [this] { Cancel(); };
  connect(list_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) {
            const QString path = item->data(Qt::UserRole).toString();
            if (OnOpen && !path.isEmpty()) OnOpen(path);
          });
}

bool TExactUnitsPane::Running() const { return job_ && job_->Running(); }

QString TExactUnitsPane::Status() const { return bar_->Text(); }

void TExactUnitsPane::Cancel() {
  if (job_) job_->Cancel();
}

void TExactUnitsPane::Step(const QString& program, const QStringList& arguments,
                           bool messages,
                           std::function<void(const TJobResult&)> next) {
  auto* job = new TToolJob(this);
  job_ = job;
  if (messages) {
    job->OnErrorLine = [this](const QString& line) {
      if (OnMessage) OnMessage(line);
    };
  }
  job->OnDone = [this, job, next = std::move(next)](const TJobResult& result) {
    job->deleteLater();
    // A run replaced by a newer one (its Cancel) ends unseen.
    if (job_ != job) return;
    if (!result.ran) {
      if (OnMessage) OnMessage(result.failure);
      End(result.failure);
    } else if (result.exit_code != 0) {
      End(QString("tarnwick units --exact ended with status %1; see "
                  "Messages.")
              .arg(result.exit_code));
    } else {
      next(result);
    }
  };
  job->Start(program, arguments, folder_);
}

void TExactUnitsPane::End(const QString& text) {
  bar_->Finished(text);
  if (OnFinished) OnFinished();
}

void TExactUnitsPane::Run(const QString& program, const QString& project,
                          const QStringList& options) {
  Cancel();
  list_->clear();
  folder_ = QFileInfo(project).absolutePath();
  bar_->Started("Listing the units of " + QFileInfo(project).fileName() +
                "...");
  const QStringList exact = QStringList{"units", "--exact"} + options;
  // The names, then their files in the same order (--paths); the second
  // run's warnings would only repeat the first's.
  Step(
      program, exact + QStringList{project}, true,
      [=, this](const TJobResult& names_run) {
        const QStringList names =
            QString::fromUtf8(names_run.output).split('\n', Qt::SkipEmptyParts);
        Step(program, exact + QStringList{"--paths", project}, false,
             [=, this](const TJobResult& paths_run) {
               QStringList paths = QString::fromUtf8(paths_run.output)
                                       .split('\n', Qt::SkipEmptyParts);
               // Files only when they pair up with the names.
               if (paths.size() != names.size()) paths.clear();
               for (qsizetype i = 0; i < names.size(); ++i) {
                 auto* item = new QListWidgetItem(names[i].trimmed(), list_);
                 if (paths.isEmpty()) continue;
                 item->setToolTip(paths[i]);
                 item->setData(Qt::UserRole, paths[i]);
               }
               End(QString("%1 unit(s).").arg(names.size()));
             });
      });
}

}  // namespace tarnwick
