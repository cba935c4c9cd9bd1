#include "ide/find_results.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <charconv>

#include "ide/run_bar.h"
#include "ide/text_encoding.h"
#include "ide/tool_job.h"

namespace tarnwick {
namespace {

enum TColumn { kFile, kLine, kColumn, kText };

// The number at `from` up to the next ':'; -1 when there is none.
int NumberAt(std::string_view line, size_t from, size_t* colon) {
  const size_t end = line.find(':', from);
  if (end == std::string_view::npos || end == from) return -1;
  int value = 0;
  const auto [at, error] =
      std::from_chars(line.data() + from, line.data() + end, value);
  if (error != std::errc() || at != line.data() + end || value <= 0) return -1;
  *colon = end;
  return value;
}

}  // namespace

std::optional<TFindHit> ParseFindLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // The path may hold ':' itself: take the first ":LINE:COLUMN:" after it.
  for (size_t colon = line.find(':'); colon != std::string_view::npos;
       colon = line.find(':', colon + 1)) {
    size_t after_line = 0;
    size_t after_column = 0;
    const int number = NumberAt(line, colon + 1, &after_line);
    if (number < 0 || colon == 0) continue;
    const int column = NumberAt(line, after_line + 1, &after_column);
    if (column < 0) continue;
    TFindHit hit;
    hit.path = QString::fromLocal8Bit(line.data(), colon);
    hit.line = number;
    hit.column = column;
    hit.text = DecodeText(line.substr(after_column + 1));
    return hit;
  }
  return std::nullopt;
}

TFindResultsPane::TFindResultsPane(QWidget* parent)
    : QWidget(parent), bar_(new TRunBar()), rows_(new QTreeWidget()) {
  setObjectName("FindResults");
  rows_->setObjectName("FindResultRows");
  rows_->setHeaderLabels({"File", "Line", "Column", "Text"});
  rows_->setRootIsDecorated(false);
  rows_->setUniformRowHeights(true);
  rows_->setAlternatingRowColors(true);
  rows_->header()->setStretchLastSection(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(bar_);
  layout->addWidget(rows_);
  bar_->OnCancel = [this] { Cancel(); };
  connect(rows_, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { OpenRow(item); });
}

TFindResultsPane::~TFindResultsPane() = default;

bool TFindResultsPane::Running() const { return job_ && job_->Running(); }

QString TFindResultsPane::Status() const { return bar_->Text(); }

void TFindResultsPane::Run(const QString& program, const QString& project,
                           const QString& text, bool match_case) {
  Cancel();
  rows_->clear();
  text_ = text;
  folder_ = QFileInfo(project).absolutePath();
  bar_->Started(QString("Searching for \"%1\"...").arg(text));
  auto* job = new TToolJob(this);
  job_ = job;
  job->OnErrorLine = [this](const QString& line) {
    if (OnMessage) OnMessage(line);
  };
  job->OnDone = [this, job](const TJobResult& result) {
    job->deleteLater();
    // A run replaced by a newer one (its Cancel) ends unseen.
    if (job_ != job) return;
    Done(result);
  };
  QStringList arguments = {"find"};
  if (match_case) arguments << "--match-case";
  // The text is the user's: "-1" is a text to find, not an option.
  arguments << "--" << project << text;
  job->Start(program, arguments, folder_);
}

void TFindResultsPane::Cancel() {
  if (job_) job_->Cancel();
}

void TFindResultsPane::Done(const TJobResult& result) {
  int count = 0;
  QList<QTreeWidgetItem*> items;
  for (const QByteArray& line : result.output.split('\n')) {
    const std::optional<TFindHit> hit =
        ParseFindLine(std::string_view(line.data(), line.size()));
    if (!hit) continue;
    auto* item = new QTreeWidgetItem();
    // Files in the project's folder by their names there.
    const QString relative = QDir(folder_).relativeFilePath(hit->path);
    item->setText(kFile, relative.startsWith("..") ? hit->path : relative);
    item->setToolTip(kFile, hit->path);
    item->setData(kFile, Qt::UserRole, hit->path);
    item->setText(kLine, QString::number(hit->line));
    item->setText(kColumn, QString::number(hit->column));
    item->setText(kText, hit->text.trimmed());
    items << item;
    ++count;
  }
  rows_->addTopLevelItems(items);
  for (int c = kFile; c < kText; ++c) rows_->resizeColumnToContents(c);
  // tarnwick find follows grep: 0 found, 1 nothing found, 2 an error.
  if (!result.ran) {
    bar_->Finished(result.failure);
  } else if (result.exit_code == 0 || result.exit_code == 1) {
    bar_->Finished(
        count == 0
            ? QString("\"%1\" was not found.").arg(text_)
            : QString("%1 occurrence(s) of \"%2\".").arg(count).arg(text_));
  } else {
    bar_->Finished(
        QString("The search for \"%1\" failed (status %2); see Messages.")
            .arg(text_)
            .arg(result.exit_code));
  }
  if (!result.ran && OnMessage) OnMessage(result.failure);
  if (OnFinished) OnFinished();
}

void TFindResultsPane::OpenRow(QTreeWidgetItem* item) {
  if (!item || !OnOpen) return;
  OnOpen(item->data(kFile, Qt::UserRole).toString(), item->text(kLine).toInt(),
         item->text(kColumn).toInt());
}

}  // namespace tarnwick
