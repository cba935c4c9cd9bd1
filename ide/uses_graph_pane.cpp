#include "ide/uses_graph_pane.h"

#include <QDir>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonObject>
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

bool ReadGraphResult(const QJsonValue& result, QByteArray* dot,
                     QList<QStringList>* cycles) {
  cycles->clear();
  if (result.isString()) {
    *dot = result.toString().toUtf8();
    return !dot->isEmpty();
  }
  const QJsonObject object = result.toObject();
  *dot = object.value("dot").toString().toUtf8();
  const QJsonValue list = object.value("cycles");
  if (list.isString()) {
    *cycles = ParseCycles(list.toString().toUtf8());
  } else {
    for (const QJsonValue cycle : list.toArray()) {
      if (cycle.isString()) {
        *cycles << ParseCycles(cycle.toString().toUtf8());
        continue;
      }
      QStringList units;
      for (const QJsonValue unit : cycle.toArray()) units << unit.toString();
      // A cycle may be given closed ("A", "B", "A"): the first once.
      if (units.size() > 1 && units.first() == units.last()) units.removeLast();
      if (!units.isEmpty()) *cycles << units;
    }
  }
  return !dot->isEmpty();
}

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

bool TUsesGraphPane::Running() const {
  return asking_ || (job_ && job_->Running());
}

QString TUsesGraphPane::Status() const { return bar_->Text(); }

void TUsesGraphPane::Cancel() {
  if (asking_) {
    asking_ = false;
    End("Cancelled.");
    if (OnCancel) OnCancel();
  }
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

void TUsesGraphPane::Begin(const QString& status, const QString& folder) {
  if (job_) job_->Cancel();
  view_->Clear();
  save_->hide();
  graph_ = TUsesGraph();
  cycles_.clear();
  svg_.clear();
  folder_ = folder;
  asking_ = true;
  bar_->Started(status);
}

void TUsesGraphPane::Fail(const QString& status) {
  asking_ = false;
  End(status);
}

bool TUsesGraphPane::Draw(const QByteArray& graph_dot,
                          const QList<QStringList>& cycles,
                          const QString& dot) {
  asking_ = false;
  if (dot.isEmpty()) {
    End(kNoGraphviz);
    if (OnMessage) OnMessage(kNoGraphviz);
    return false;
  }
  graph_ = TUsesGraph();
  if (!ParseUsesDot(graph_dot, &graph_)) {
    End("The language server's graph could not be read.");
    return true;
  }
  cycles_ = cycles;
  if (graph_.units.size() > kMaxDrawnUnits) {
    Undrawn(QString("Too large for dot to draw here (at most %1 units): the "
                    "graph of")
                .arg(kMaxDrawnUnits));
    return true;
  }
  auto* job = new TToolJob(this);
  job_ = job;
  job->SetLimits(kDotAddressSpace, kDotTimeOutMs);
  job->OnErrorLine = [this](const QString& line) {
    if (OnMessage) OnMessage(line);
  };
  job->OnDone = [this, job](const TJobResult& result) {
    job->deleteLater();
    // A drawing replaced by a newer one (its Cancel) ends unseen.
    if (job_ != job) return;
    if (!result.ran) {
      if (OnMessage) OnMessage(result.failure);
      Undrawn(result.failure + " The graph of");
      return;
    }
    svg_ = result.output;
    if (result.exit_code != 0 || !view_->Show(svg_, graph_)) {
      Undrawn(QString("dot could not draw the graph (status %1; see "
                      "Messages). The graph of")
                  .arg(result.exit_code));
      return;
    }
    End(QString("%1 unit(s), %2 cycle(s)%3. Click a unit to open it.")
            .arg(graph_.units.size())
            .arg(cycles_.size())
            .arg(cycles_.isEmpty() ? "" : " in red"));
  };
  bar_->Started("Drawing the uses graph...");
  job->Start(dot, {"-Tsvg"}, QDir::tempPath(), ToDot(graph_, cycles_));
  return true;
}

}  // namespace tarnwick
