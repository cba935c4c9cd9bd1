#include "ide/code_actions.h"

#include <QInputDialog>
#include <QMenu>
#include <QTextCursor>

#include "ide/code_navigation.h"
#include "ide/document_sync.h"
#include "ide/edit_plan.h"
#include "ide/edit_preview_dialog.h"
#include "ide/editor_diagnostics.h"
#include "ide/editor_tabs.h"
#include "ide/language_service.h"
#include "ide/source_editor.h"
#include "ide/workspace_edit.h"

namespace tarnwick {
namespace {

QString Plural(int n, const char* one, const char* many) {
  return QString("%1 %2").arg(n).arg(n == 1 ? one : many);
}

// The name a prepareRename answer offers, or empty when nothing there can
// be renamed.
QString OfferedName(const QJsonValue& result, TSourceEditor& editor,
                    int position) {
  const QJsonObject object = result.toObject();
  if (object.value("placeholder").isString()) {
    return object.value("placeholder").toString();
  }
  if (object.value("defaultBehavior").toBool()) {
    return WordAt(editor, position);
  }
  TLspRange range;
  if (!ReadRange(object.contains("range") ? object.value("range") : result,
                 &range)) {
    return {};
  }
  const int from = DocumentPosition(*editor.document(), range.start, true);
  const int to = DocumentPosition(*editor.document(), range.end, true);
  QTextCursor cursor(editor.document());
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  return cursor.selectedText();
}

}  // namespace

TCodeActions::TCodeActions(TLanguageService& service, TEditorTabs& tabs,
                           QWidget* window)
    : QObject(window), service_(service), tabs_(tabs), window_(window) {}

void TCodeActions::Rename(TSourceEditor& editor, int position) {
  service_.Cancel(pending_);
  QPointer<TSourceEditor> target = &editor;
  auto ask = [this, target, position](const QString& now) {
    if (!target) return;
    if (now.isEmpty()) {
      if (OnStatus) OnStatus("Nothing here can be renamed.");
      return;
    }
    QString name;
    if (AskName) {
      name = AskName(now);
    } else {
      bool ok = false;
      name =
          QInputDialog::getText(window_, "Rename", "New name for " + now + ":",
                                QLineEdit::Normal, now, &ok);
      if (!ok) name.clear();
    }
    name = name.trimmed();
    if (name.isEmpty() || name == now || !target) return;
    pending_ = service_.RequestAbout(
        *target, position, "textDocument/rename",
        QJsonObject{{"newName", name}},
        [this, now, name](const QJsonValue& result) {
          Renamed(result, now, name);
        },
        [this](const QString& error) {
          if (OnError) OnError("The rename failed: " + error);
        });
  };
  const QJsonValue provider =
      service_.Client()
          ? service_.Client()->ServerCapabilities().value("renameProvider")
          : QJsonValue();
  if (!provider.toObject().value("prepareProvider").toBool()) {
    ask(WordAt(editor, position));
    return;
  }
  pending_ = service_.RequestAbout(
      editor, position, "textDocument/prepareRename", {},
      [ask, target, position](const QJsonValue& result) {
        if (target) ask(OfferedName(result, *target, position));
      },
      [this](const QString& error) {
        if (OnError) OnError("Cannot rename here: " + error);
      });
}

void TCodeActions::Renamed(const QJsonValue& result, const QString& from,
                           const QString& to) {
  QList<TFileChange> changes;
  QString error;
  TEditPlan plan;
  if (!result.isObject() ||
      !ReadWorkspaceEdit(result.toObject(), &changes, &error) ||
      !plan.Make(changes, tabs_, service_.Sync(), &error)) {
    if (error.isEmpty()) error = "The server offered no change.";
    if (OnError) OnError("The rename failed: " + error);
    return;
  }
  if (plan.Chosen() == 0) {
    if (OnStatus) OnStatus("Nothing to rename.");
    return;
  }
  TEditPreviewDialog preview(
      plan, "Preview: Rename",
      "Rename " + from + " to " + to + ": " +
          Plural(plan.Chosen(), "change", "changes") + " in " +
          Plural(static_cast<int>(plan.Files().size()), "file", "files") +
          ". Each file can be undone on its own afterwards.",
      "&Rename", false, window_);
  if (preview.exec() != QDialog::Accepted) return;
  TEditPlan::TReport report;
  if (!plan.Apply(tabs_, TEditPlan::TMode::kOpenInTabs, &report, &error)) {
    if (OnError) OnError("The rename was not applied: " + error);
    return;
  }
  QString note = "Renamed " + from + " to " + to + ": " +
                 Plural(report.edits, "change", "changes") + " in " +
                 Plural(report.files, "file", "files") + ".";
  if (!report.unsaved.isEmpty()) {
    note += " " +
            Plural(static_cast<int>(report.unsaved.size()), "file", "files") +
            " with unsaved changes were left unsaved.";
  }
  if (OnStatus) OnStatus(note);
}

bool TCodeActions::ApplyEdit(const QJsonObject& edit, QString* reason) {
  QList<TFileChange> changes;
  TEditPlan plan;
  TEditPlan::TReport report;
  if (!ReadWorkspaceEdit(edit, &changes, reason) ||
      !plan.Make(changes, tabs_, service_.Sync(), reason) ||
      !plan.Apply(tabs_, TEditPlan::TMode::kWriteFiles, &report, reason)) {
    if (OnError) OnError("The change was not applied: " + *reason);
    return false;
  }
  return true;
}

void TCodeActions::Run(const QJsonObject& action) {
  // A bare Command, or a CodeAction with an edit, a command or both.
  if (action.value("command").isString()) {
    service_.Request("workspace/executeCommand", action, {},
                     [this](const QString& error) {
                       if (OnError) OnError(error);
                     });
    return;
  }
  if (action.contains("edit")) {
    QString reason;
    if (!ApplyEdit(action.value("edit").toObject(), &reason)) return;
  }
  if (action.value("command").isObject()) {
    Run(action.value("command").toObject());
  }
}

void TCodeActions::QuickFix(TSourceEditor& editor, int position) {
  service_.Cancel(pending_);
  QJsonArray diagnostics;
  TLspRange range{PositionInDocument(*editor.document(), position),
                  PositionInDocument(*editor.document(), position)};
  for (const TLspDiagnostic& d : editor.Diagnostics().At(position)) {
    QJsonObject raw = d.raw;
    raw["range"] = ToJson(d.range);
    diagnostics << raw;
    range = d.range;
  }
  QPointer<TSourceEditor> target = &editor;
  QJsonObject params{
      {"range", ToJson(range)},
      {"context", QJsonObject{{"diagnostics", diagnostics},
                              {"only", QJsonArray{"quickfix"}}}}};
  pending_ = service_.RequestAbout(
      editor, -1, "textDocument/codeAction", params,
      [this, target](const QJsonValue& result) {
        if (target) ShowFixes(*target, result.toArray());
      },
      [this](const QString& error) {
        if (OnStatus) OnStatus(error);
      });
}

void TCodeActions::ShowFixes(TSourceEditor& editor, const QJsonArray& actions) {
  if (actions.isEmpty()) {
    if (OnStatus) OnStatus("No quick fix here.");
    return;
  }
  QMenu menu(&editor);
  menu.setObjectName("QuickFixMenu");
  for (const QJsonValue value : actions) {
    const QJsonObject action = value.toObject();
    QAction* item = menu.addAction(action.value("title").toString());
    connect(item, &QAction::triggered, this, [this, action] { Run(action); });
  }
  const QRect cursor = editor.cursorRect();
  menu.exec(editor.viewport()->mapToGlobal(cursor.bottomLeft()));
}

}  // namespace tarnwick
