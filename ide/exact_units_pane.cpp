#include "ide/exact_units_pane.h"

#include <QFileInfo>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ide/run_bar.h"
#include "ide/tool_job.h"
#include "ide/uses_graph.h"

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

void TExactUnitsPane::Run(const QString& program, const QString& project,
                          const QStringList& options) {
  Cancel();
  list_->clear();
  bar_->Started("Listing the units of " + QFileInfo(project).fileName() +
                "...");
  auto* job = new TToolJob(this);
  job_ = job;
  job->OnErrorLine = [this](const QString& line) {
    if (OnMessage) OnMessage(line);
  };
  job->OnDone = [this, job](const TJobResult& result) {
    job->deleteLater();
    // A run replaced by a newer one (its Cancel) ends unseen.
    if (job_ != job) return;
    TUsesGraph graph;
    if (!result.ran) {
      bar_->Finished(result.failure);
      if (OnMessage) OnMessage(result.failure);
    } else if (result.exit_code != 0) {
      bar_->Finished(QString("tarnwick units --exact ended with status %1; "
                             "see Messages.")
                         .arg(result.exit_code));
    } else if (!ParseUsesDot(result.output, &graph)) {
      bar_->Finished("tarnwick units --exact gave no unit list.");
    } else {
      // The tool's own order: the bytes of the upper-cased names.
      std::sort(graph.units.begin(), graph.units.end(),
                [](const TUsesGraph::TUnit& a, const TUsesGraph::TUnit& b) {
                  return a.name.toUtf8() < b.name.toUtf8();
                });
      for (const TUsesGraph::TUnit& unit : graph.units) {
        auto* item = new QListWidgetItem(unit.name, list_);
        item->setToolTip(unit.path);
        item->setData(Qt::UserRole, unit.path);
      }
      bar_->Finished(QString("%1 unit(s).").arg(graph.units.size()));
    }
    if (OnFinished) OnFinished();
  };
  job->Start(program,
             QStringList{"units", "--exact"} + options +
                 QStringList{"--graph", project},
             QFileInfo(project).absolutePath());
}

}  // namespace tarnwick
