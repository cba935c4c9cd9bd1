#include "ide/find_results.h"

#include <QDir>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ide/run_bar.h"

namespace tarnwick {
namespace {

enum TColumn { kFile, kLine, kColumn, kText };
constexpr int kCharacterRole = Qt::UserRole + 1;

}  // namespace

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
  bar_->OnCancel = [this] {
    if (OnCancel) OnCancel();
  };
  connect(rows_, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { OpenRow(item); });
}

TFindResultsPane::~TFindResultsPane() = default;

QString TFindResultsPane::Status() const { return bar_->Text(); }

void TFindResultsPane::Begin(const QString& status) {
  rows_->clear();
  running_ = true;
  bar_->Started(status);
}

void TFindResultsPane::Fail(const QString& status) {
  rows_->clear();
  running_ = false;
  bar_->Finished(status);
  if (OnFinished) OnFinished();
}

void TFindResultsPane::Show(const QList<TFindHit>& hits, const QString& folder,
                            const QString& status) {
  rows_->clear();
  QList<QTreeWidgetItem*> items;
  for (const TFindHit& hit : hits) {
    auto* item = new QTreeWidgetItem();
    // Files in the project's folder by their names there.
    const QString relative = QDir(folder).relativeFilePath(hit.path);
    item->setText(kFile, relative.startsWith("..") ? hit.path : relative);
    item->setToolTip(kFile, hit.path);
    item->setData(kFile, Qt::UserRole, hit.path);
    item->setText(kLine, QString::number(hit.line + 1));
    item->setText(kColumn, QString::number(hit.character + 1));
    item->setData(kColumn, kCharacterRole, hit.character);
    item->setText(kText, hit.text.trimmed());
    items << item;
  }
  rows_->addTopLevelItems(items);
  for (int c = kFile; c < kText; ++c) rows_->resizeColumnToContents(c);
  running_ = false;
  bar_->Finished(status);
  if (OnFinished) OnFinished();
}

void TFindResultsPane::OpenRow(QTreeWidgetItem* item) {
  if (!item || !OnOpen) return;
  OnOpen(item->data(kFile, Qt::UserRole).toString(),
         item->text(kLine).toInt() - 1,
         item->data(kColumn, kCharacterRole).toInt());
}

}  // namespace tarnwick
