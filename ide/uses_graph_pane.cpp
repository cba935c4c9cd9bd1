#include "ide/uses_graph_pane.h"

#include <QFileInfo>
#include <QVBoxLayout>
#include <utility>

#include "ide/run_bar.h"
#include "ide/tool_job.h"
#include "ide/uses_graph_view.h"

namespace tarnwick {

const char kNoGraphviz[] =
    "Graphviz (dot) was not found on the PATH, so the uses graph cannot be "
    "drawn. Install it with: apt install graphviz";

TUsesGraphPane::TUsesGraphPane(QWidget* parent)
    : QWidget(parent), bar_(new TRunBar()), view_(new TUsesGraphView()) {
  setObjectName("UsesGraph");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(bar_);
  layout->addWidget(view_);
  bar_->OnCancel = [this] { Cancel(); };
  view_->OnOpen = [this](const QString& path) {
    if (OnOpen) OnOpen(path);
  };
}

bool TUsesGraphPane::Running() const { return job_ && job_->Running(); }

QString TUsesGraphPane::Status() const { return bar_->Text(); }

void TUsesGraphPane::Cancel() {
  if (job_) job_->Cancel();
}

void TUsesGraphPane::End(const QString& text) {
  bar_->Finished(text);
  if (OnFinished) OnFinished();
}

void TUsesGraphPane::Step(const QString& program, const QStringList& arguments,
                          const QByteArray& input,
                          std::function<void(const TJobResult&)> next) {
  auto* job = new TToolJob(this);
  job_ = job;
  job->OnErrorLine = [this](const QString& line) {
    if (OnMessage) OnMessage(line);
  };
  job->OnDone = [this, job, next = std::move(next)](const TJobResult& result) {
    job->deleteLater();
    // A run replaced by a newer one (its Cancel) ends unseen.
    if (job_ != job) return;
    if (!result.ran) {
      if (OnMessage) OnMessage(result.failure);
      End(result.failure);
      return;
    }
    next(result);
  };
  job->Start(program, arguments, folder_, input);
}

bool TUsesGraphPane::Run(const QString& program, const QString& project,
                         const QStringList& options, const QString& dot) {
  Cancel();
  view_->Clear();
  cycles_.clear();
  svg_.clear();
  if (dot.isEmpty()) {
    bar_->Finished(kNoGraphviz);
    if (OnMessage) OnMessage(kNoGraphviz);
    return false;
  }
  folder_ = QFileInfo(project).absolutePath();
  bar_->Started("Drawing the uses graph of " + QFileInfo(project).fileName() +
                "...");
  const QStringList exact = QStringList{"units", "--exact"} + options;
  Step(program, exact + QStringList{"--graph", project}, {},
       [=, this](const TJobResult& graph_run) {
         if (graph_run.exit_code != 0 ||
             !ParseUsesDot(graph_run.output, &graph_)) {
           End(QString("tarnwick units --exact --graph ended with status %1; "
                       "see Messages.")
                   .arg(graph_run.exit_code));
           return;
         }
         Step(program, exact + QStringList{"--cycles", project}, {},
              [=, this](const TJobResult& cycles_run) {
                // 0: no cycle, 1: cycles found; anything else failed.
                if (cycles_run.exit_code > 1) {
                  End(QString("tarnwick units --exact --cycles ended with "
                              "status %1; see Messages.")
                          .arg(cycles_run.exit_code));
                  return;
                }
                cycles_ = ParseCycles(cycles_run.output);
                Step(dot, {"-Tsvg"}, ToDot(graph_, cycles_),
                     [this](const TJobResult& dot_run) {
                       svg_ = dot_run.output;
                       if (dot_run.exit_code != 0 ||
                           !view_->Show(svg_, graph_)) {
                         End(QString("dot could not draw the graph (status "
                                     "%1); see Messages.")
                                 .arg(dot_run.exit_code));
                         return;
                       }
                       End(QString("%1 unit(s), %2 cycle(s)%3. Click a unit "
                                   "to open it.")
                               .arg(graph_.units.size())
                               .arg(cycles_.size())
                               .arg(cycles_.isEmpty() ? "" : " in red"));
                     });
              });
       });
  return true;
}

}  // namespace tarnwick
