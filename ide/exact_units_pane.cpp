#include "ide/exact_units_pane.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QVBoxLayout>

#include "ide/lsp_locations.h"
#include "ide/run_bar.h"

namespace tarnwick {

QList<TUnitRow> ReadUnitRows(const QJsonValue& result) {
  const QJsonArray list = result.isArray()
                              ? result.toArray()
                              : result.toObject().value("units").toArray();
  QList<TUnitRow> rows;
  for (const QJsonValue item : list) {
    TUnitRow row;
    if (item.isString()) {
      row.name = item.toString();
    } else {
      const QJsonObject unit = item.toObject();
      row.name = unit.value("name").toString();
      row.path = unit.contains("uri") ? PathOfUri(unit.value("uri").toString())
                                      : unit.value("path").toString();
    }
    if (!row.name.isEmpty()) rows << row;
  }
  return rows;
}

TExactUnitsPane::TExactUnitsPane(QWidget* parent)
    : QWidget(parent), bar_(new TRunBar()), list_(new QListWidget()) {
  setObjectName("ExactUnits");
  list_->setObjectName("ExactUnitList");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(bar_);
  layout->addWidget(list_);
  bar_->OnCancel = [this] {
    if (OnCancel) OnCancel();
  };
  connect(list_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) {
            const QString path = item->data(Qt::UserRole).toString();
            if (OnOpen && !path.isEmpty()) OnOpen(path);
          });
}

QString TExactUnitsPane::Status() const { return bar_->Text(); }

void TExactUnitsPane::Begin(const QString& status) {
  list_->clear();
  running_ = true;
  bar_->Started(status);
}

void TExactUnitsPane::Fail(const QString& status) {
  running_ = false;
  bar_->Finished(status);
  if (OnFinished) OnFinished();
}

void TExactUnitsPane::Show(const QList<TUnitRow>& units) {
  list_->clear();
  for (const TUnitRow& unit : units) {
    auto* item = new QListWidgetItem(unit.name, list_);
    if (unit.path.isEmpty()) continue;
    item->setToolTip(unit.path);
    item->setData(Qt::UserRole, unit.path);
  }
  running_ = false;
  bar_->Finished(QString("%1 unit(s).").arg(units.size()));
  if (OnFinished) OnFinished();
}

}  // namespace tarnwick
