#include "ide/edit_preview_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ide/edit_plan.h"

namespace tarnwick {
namespace {

enum TColumn { kPlace, kBefore, kAfter };

// A line shown in one row: tabs as spaces, no line breaks, trimmed.
QString Shown(const QString& line) {
  QString text = line;
  text.replace('\t', "  ");
  text.replace('\n', QChar(0x23CE));
  return text.trimmed();
}

}  // namespace

TEditPreviewDialog::TEditPreviewDialog(TEditPlan& plan, const QString& title,
                                       const QString& summary,
                                       const QString& accept_text,
                                       bool checkable, QWidget* parent)
    : QDialog(parent),
      plan_(plan),
      summary_(new QLabel(summary)),
      tree_(new QTreeWidget()),
      checkable_(checkable) {
  setWindowTitle(title);
  setObjectName("EditPreview");
  tree_->setObjectName("EditPreviewTree");
  tree_->setHeaderLabels({"Place", "Now", "After"});
  tree_->setUniformRowHeights(true);
  tree_->setAlternatingRowColors(true);
  tree_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  const QString home = QDir::currentPath();
  for (const TPlannedFile& file : plan_.Files()) {
    auto* top = new QTreeWidgetItem(tree_);
    const QString relative = QDir(home).relativeFilePath(file.path);
    top->setText(kPlace, relative.startsWith("..") ? file.path : relative);
    top->setToolTip(kPlace, file.path);
    top->setText(kBefore, QString("%1 change(s)").arg(file.edits.size()));
    if (checkable_) {
      top->setFlags(top->flags() | Qt::ItemIsUserCheckable |
                    Qt::ItemIsAutoTristate);
    }
    for (const TPlannedEdit& edit : file.edits) {
      auto* row = new QTreeWidgetItem(top);
      row->setText(kPlace,
                   QString("%1:%2").arg(edit.line + 1).arg(edit.column + 1));
      row->setText(kBefore, Shown(edit.before));
      row->setText(kAfter, Shown(edit.after));
      if (checkable_) {
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(kPlace, edit.chosen ? Qt::Checked : Qt::Unchecked);
      }
    }
  }
  tree_->expandAll();
  for (int c = kPlace; c <= kAfter; ++c) tree_->resizeColumnToContents(c);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
  accept_ = buttons->addButton(accept_text, QDialogButtonBox::AcceptRole);
  accept_->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(tree_, &QTreeWidget::itemChanged, this, [this] { UpdateCount(); });
  auto* layout = new QVBoxLayout(this);
  summary_->setTextFormat(Qt::PlainText);
  summary_->setWordWrap(true);
  layout->addWidget(summary_);
  layout->addWidget(tree_);
  layout->addWidget(buttons);
  resize(900, 500);
  UpdateCount();
}

void TEditPreviewDialog::UpdateCount() {
  if (!checkable_) return;
  int chosen = 0;
  for (int f = 0; f < tree_->topLevelItemCount(); ++f) {
    QTreeWidgetItem* top = tree_->topLevelItem(f);
    for (int e = 0; e < top->childCount(); ++e) {
      if (top->child(e)->checkState(kPlace) == Qt::Checked) ++chosen;
    }
  }
  accept_->setEnabled(chosen > 0);
}

void TEditPreviewDialog::accept() {
  if (checkable_) {
    QList<TPlannedFile>& files = plan_.Files();
    for (int f = 0; f < tree_->topLevelItemCount() && f < files.size(); ++f) {
      QTreeWidgetItem* top = tree_->topLevelItem(f);
      for (int e = 0; e < top->childCount() && e < files[f].edits.size(); ++e) {
        files[f].edits[e].chosen =
            top->child(e)->checkState(kPlace) == Qt::Checked;
      }
    }
  }
  QDialog::accept();
}

}  // namespace tarnwick
