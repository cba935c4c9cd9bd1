#include "ide/outline_pane.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ide/language_service.h"
#include "ide/lsp_locations.h"
#include "ide/source_editor.h"

namespace tarnwick {
namespace {

// The protocol's SymbolKind numbers, as words.
QString KindName(int kind) {
  static const char* const kNames[] = {
      "",         "file",          "module",      "namespace", "package",
      "class",    "method",        "property",    "field",     "constructor",
      "enum",     "interface",     "function",    "variable",  "constant",
      "string",   "number",        "boolean",     "array",     "object",
      "key",      "null",          "enum member", "record",    "event",
      "operator", "type parameter"};
  return kind > 0 && kind < static_cast<int>(std::size(kNames))
             ? QString(kNames[kind])
             : QString();
}

constexpr int kPositionRole = Qt::UserRole;

void AddSymbols(const QJsonArray& symbols, QTreeWidgetItem* parent,
                QTreeWidget* tree, const TSourceEditor& editor) {
  for (const QJsonValue value : symbols) {
    const QJsonObject symbol = value.toObject();
    TLspRange range;
    // DocumentSymbol: selectionRange; SymbolInformation: location.range.
    if (!ReadRange(symbol.value("selectionRange"), &range) &&
        !ReadRange(symbol.value("location").toObject().value("range"),
                   &range)) {
      continue;
    }
    auto* item =
        parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, symbol.value("name").toString());
    item->setText(1, KindName(symbol.value("kind").toInt()));
    item->setToolTip(0, symbol.value("detail").toString());
    item->setData(0, kPositionRole,
                  DocumentPosition(*editor.document(), range.start, true));
    AddSymbols(symbol.value("children").toArray(), item, tree, editor);
  }
}

}  // namespace

TOutlinePane::TOutlinePane(TLanguageService& service, QWidget* parent)
    : QWidget(parent),
      service_(service),
      status_(new QLabel()),
      tree_(new QTreeWidget()),
      settle_(new QTimer(this)) {
  setObjectName("Outline");
  tree_->setObjectName("OutlineTree");
  tree_->setHeaderLabels({"Declaration", "Kind"});
  tree_->setUniformRowHeights(true);
  tree_->header()->setStretchLastSection(false);
  tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  status_->setTextFormat(Qt::PlainText);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(status_);
  layout->addWidget(tree_);
  settle_->setSingleShot(true);
  settle_->setInterval(kSettleMs);
  connect(settle_, &QTimer::timeout, this, &TOutlinePane::Refresh);
  connect(tree_, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { Open(item); });
}

QString TOutlinePane::Status() const { return status_->text(); }

void TOutlinePane::Follow(TSourceEditor* editor) {
  if (editor == editor_) return;
  if (editor_) disconnect(editor_->document(), nullptr, this, nullptr);
  editor_ = editor;
  tree_->clear();
  if (editor) {
    connect(editor->document(), &QTextDocument::contentsChanged, settle_,
            qOverload<>(&QTimer::start));
  }
  Refresh();
}

void TOutlinePane::Refresh() {
  service_.Cancel(request_);
  request_ = -1;
  if (!editor_) {
    status_->setText("No file is open.");
    tree_->clear();
    return;
  }
  if (!isVisible()) return;  // asked again when shown
  QPointer<TSourceEditor> editor = editor_;
  const int id = service_.RequestAbout(
      *editor, -1, "textDocument/documentSymbol", {},
      [this, editor](const QJsonValue& result) {
        request_ = -1;
        if (editor && editor == editor_) Show(*editor, result);
      },
      [this](const QString& error) {
        request_ = -1;
        status_->setText(error);
      });
  if (service_.Usable()) request_ = id;
}

void TOutlinePane::Show(TSourceEditor& editor, const QJsonValue& symbols) {
  tree_->clear();
  AddSymbols(symbols.toArray(), nullptr, tree_, editor);
  tree_->expandAll();
  status_->setText(tree_->topLevelItemCount() == 0 ? QString("No declarations.")
                                                   : QString());
}

void TOutlinePane::Open(QTreeWidgetItem* item) {
  if (!item || !editor_) return;
  QTextCursor cursor(editor_->document());
  cursor.setPosition(std::min(item->data(0, kPositionRole).toInt(),
                              editor_->document()->characterCount() - 1));
  editor_->setTextCursor(cursor);
  editor_->centerCursor();
  editor_->setFocus();
}

}  // namespace tarnwick
