#include "ide/uses_graph_pane.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QSaveFile>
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
    : QWidget(parent),
      bar_(new TRunBar()),
      save_(new QPushButton("Save as DOT File...")),
      view_(new TUsesGraphView()) {
  setObjectName("UsesGraph");
  save_->setObjectName("SaveDot");
  save_->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(bar_);
  layout->addWidget(save_, 0, Qt::AlignLeft);
  layout->addWidget(view_);
  bar_->OnCancel = [this] { Cancel(); };
  connect(save_, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getSaveFileName(
        this, "Save the Uses Graph", QDir(folder_).filePath("uses.dot"),
        "Graphviz DOT (*.dot *.gv)");
    QString error;
    if (!file.isEmpty() && !SaveDot(file, &error) && OnMessage)
      OnMessage(error);
  });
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

bool TUsesGraphPane::SaveDot(const QString& file, QString* error) const {
  const QByteArray dot = ToDot(graph_, cycles_);
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(dot) != dot.size() ||
      !out.commit()) {
    *error = "Cannot create file " + file + ": " + out.errorString();
    return false;
  }
  return true;
}

void TUsesGraphPane::Undrawn(const QString& why) {
  save_->show();
  for (const QStringList& cycle : cycles_) {
    if (OnMessage) OnMessage(cycle.join(" -> ") + " -> " + cycle.first());
  }
  End(QString("%1 %2 unit(s), %3 cycle(s)%4; save it as a DOT file to draw "
              "it elsewhere.")
          .arg(why)
          .arg(graph_.units.size())
          .arg(cycles_.size())
          .arg(cycles_.isEmpty() ? "" : " (listed in Messages)"));
}

void TUsesGraphPane::Step(const QString& program, const QStringList& arguments,
                          const QByteArray& input,
                          std::function<void(const TJobResult&)> next,
                          bool limited) {
  auto* job = new TToolJob(this);
  job_ = job;
  if (limited) job->SetLimits(kDotAddressSpace, kDotTimeOutMs);
  job->OnErrorLine = [this](const QString& line) {
    if (OnMessage) OnMessage(line);
  };
  job->OnDone = [this, job, limited,
                 next = std::move(next)](const TJobResult& result) {
    job->deleteLater();
    // A run replaced by a newer one (its Cancel) ends unseen.
    if (job_ != job) return;
    if (!result.ran) {
      if (OnMessage) OnMessage(result.failure);
      if (limited) {
        Undrawn(result.failure + " The graph of");
      } else {
        End(result.failure);
      }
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
  save_->hide();
  graph_ = TUsesGraph();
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
  Step(program, exact + QStringList{"--graph", "--", project}, {},
       [=, this](const TJobResult& graph_run) {
         if (graph_run.exit_code != 0 ||
             !ParseUsesDot(graph_run.output, &graph_)) {
           End(QString("tarnwick units --exact --graph ended with status %1; "
                       "see Messages.")
                   .arg(graph_run.exit_code));
           return;
         }
         Step(program, exact + QStringList{"--cycles", "--", project}, {},
              [=, this](const TJobResult& cycles_run) {
                cycles_ = ParseCycles(cycles_run.output);
                // 0: no cycle, 1: cycles found, which it lists; anything
                // else, or 1 with no cycle listed, failed.
                if (cycles_run.exit_code > 1 ||
                    (cycles_run.exit_code == 1 && cycles_.isEmpty())) {
                  cycles_.clear();
                  End(QString("tarnwick units --exact --cycles failed "
                              "(status %1); see Messages.")
                          .arg(cycles_run.exit_code));
                  return;
                }
                if (graph_.units.size() > kMaxDrawnUnits) {
                  Undrawn(QString("Too large for dot to draw here (at most "
                                  "%1 units): the graph of")
                              .arg(kMaxDrawnUnits));
                  return;
                }
                Draw(dot);
              });
       });
  return true;
}

void TUsesGraphPane::Draw(const QString& dot) {
  Step(
      dot, {"-Tsvg"}, ToDot(graph_, cycles_),
      [this](const TJobResult& dot_run) {
        svg_ = dot_run.output;
        if (dot_run.exit_code != 0 || !view_->Show(svg_, graph_)) {
          Undrawn(QString("dot could not draw the graph (status %1; see "
                          "Messages). The graph of")
                      .arg(dot_run.exit_code));
          return;
        }
        End(QString("%1 unit(s), %2 cycle(s)%3. Click a unit to open it.")
                .arg(graph_.units.size())
                .arg(cycles_.size())
                .arg(cycles_.isEmpty() ? "" : " in red"));
      },
      true);
}

}  // namespace tarnwick
