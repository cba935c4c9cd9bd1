// Search > Replace in Project: the language server finds every occurrence
// in the project's units (over the editors' text as on screen), a preview
// lists them with a check box each, and Replace Selected changes the
// chosen ones: in open editors as one undoable step per file, in the other
// files on disk. An empty replacement is asked about first, since it
// deletes what it finds. The add-in's own Global Find & Replace is
// untouched by all this.
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

#include "ide/edit_plan.h"
#include "ide/edit_preview_dialog.h"
#include "ide/editor_tabs.h"
#include "ide/language_service.h"
#include "ide/main_window.h"
#include "ide/messages_pane.h"
#include "ide/project_search.h"

namespace tarnwick {
namespace {

constexpr char kNoProject[] = "No project is open.";

QString Plural(qsizetype n, const char* one, const char* many) {
  return QString("%1 %2").arg(n).arg(n == 1 ? one : many);
}

}  // namespace

void TIdeMainWindow::ReplaceInProjectCommand() {
  if (!project_.IsOpen()) {
    messages_->Add(kNoProject);
    return;
  }
  QDialog dialog(this);
  dialog.setWindowTitle("Replace in Project");
  dialog.setObjectName("ReplaceInProjectDialog");
  auto* find = new QLineEdit(find_text_);
  find->setObjectName("FindText");
  // The last text offered, ready to be typed over.
  find->selectAll();
  auto* replace = new QLineEdit(replace_text_);
  replace->setObjectName("ReplaceText");
  auto* match_case = new QCheckBox("&Match case");
  match_case->setObjectName("MatchCase");
  auto* buttons =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText("&Find");
  auto* layout = new QFormLayout(&dialog);
  layout->addRow("Text to &find:", find);
  layout->addRow("Replace &with:", replace);
  layout->addRow(match_case);
  layout->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted || find->text().isEmpty()) return;
  find_text_ = find->text();
  replace_text_ = replace->text();
  ReplaceInProject(find_text_, replace_text_, match_case->isChecked());
}

void TIdeMainWindow::ReplaceInProject(const QString& text,
                                      const QString& replacement,
                                      bool match_case) {
  if (!project_.IsOpen()) {
    messages_->Add(kNoProject);
    return;
  }
  if (text.isEmpty()) return;
  if (replacement.isEmpty()) {
    QMessageBox box(QMessageBox::Question, "Replace in Project",
                    "Replace \"" + text +
                        "\" with nothing? Every occurrence you leave checked "
                        "will be deleted.",
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes) return;
  }
  statusBar()->showMessage("Searching for \"" + text + "\"...");
  language_->Request(
      "workspace/executeCommand", FindTextCommand(text, match_case),
      [this, text, replacement, match_case](const QJsonValue& result) {
        statusBar()->clearMessage();
        const QList<TFoundText> found = ReadFoundText(result);
        if (found.isEmpty()) {
          statusBar()->showMessage("\"" + text + "\" was not found.", 10000);
          return;
        }
        TEditPlan plan;
        QString error;
        if (!plan.Make(ReplaceChanges(found, replacement), *tabs_, nullptr,
                       &error)) {
          ReportError("Nothing was replaced: " + error);
          return;
        }
        // Each place must still hold the text: an editor typed in since
        // the search would otherwise be changed in the wrong place.
        const Qt::CaseSensitivity sensitivity =
            match_case ? Qt::CaseSensitive : Qt::CaseInsensitive;
        for (const TPlannedFile& file : plan.Files()) {
          for (const TPlannedEdit& edit : file.edits) {
            if (file.text.mid(edit.from, edit.to - edit.from)
                    .compare(text, sensitivity) != 0) {
              ReportError("Nothing was replaced: " + file.path +
                          " changed while searching; search again.");
              return;
            }
          }
        }
        TEditPreviewDialog preview(
            plan, "Preview: Replace in Project",
            "Replace \"" + text + "\" with \"" + replacement +
                "\": " + Plural(plan.Chosen(), "occurrence", "occurrences") +
                " in " + Plural(plan.Files().size(), "file", "files") +
                ". Uncheck what is to stay.",
            "&Replace Selected", true, this);
        if (preview.exec() != QDialog::Accepted) return;
        TEditPlan::TReport report;
        if (!plan.Apply(*tabs_, TEditPlan::TMode::kWriteFiles, &report,
                        &error)) {
          ReportError("Replace in Project: " + error);
          return;
        }
        QString note = "Replaced " +
                       Plural(report.edits, "occurrence", "occurrences") +
                       " in " + Plural(report.files, "file", "files") + ".";
        if (!report.unsaved.isEmpty()) {
          note += " " +
                  Plural(report.unsaved.size(), "open file was",
                         "open files were") +
                  " changed in the editor and not saved.";
        }
        statusBar()->showMessage(note, 15000);
      },
      [this, text](const QString& error) {
        statusBar()->clearMessage();
        ReportError("The search for \"" + text + "\" failed: " + error);
      });
}

}  // namespace tarnwick
