// The "Global &Find" and "Global Find &Replace" commands and the events of
// their dialogs: each press of a dialog's button searches the project's
// saved unit files from the shared cursor and shows, or replaces, what it
// finds in the IDE's editor.
#include <QObject>
#include <string>

#include "forms/ouunits.h"
#include "parser/search.h"
#include "parser/state.h"
#include "shell/addin.h"
#include "shell/error_forward.h"
#include "shell/host_ref.h"
#include "shell/occurrence.h"
#include "shell/state.h"
#include "shell/windows.h"
#include "ui/application.h"
#include "ui/find_dialog.h"

namespace tarnwick {

namespace {

constexpr char kOpenUnitListFirst[] =
    "You will have to open the unitlist first...";
constexpr char kSayTheMagicWord[] = "You did not say the magic word!!! (Parse)";
constexpr char kReplaceQuestion[] = "Replace occurrence?";
constexpr char kSkippedMessage[] =
    " occurrence(s) skipped: the editor's text there differs from the saved "
    "file.";

// Makes `dialog` the expert's latest of its kind, until it is destroyed.
template <class Dialog>
void Remember(TTarnwickAddIn& expert, Dialog* TTarnwickAddIn::*field,
              Dialog* dialog) {
  expert.*field = dialog;
  QObject::connect(dialog, &QObject::destroyed, [field, dialog] {
    if (AddInExpert && AddInExpert->*field == dialog) {
      AddInExpert->*field = nullptr;
    }
  });
}

// Both commands start the same way: the cursor goes back to the start, and
// the dialog shows only once the unit list window exists.
void ShowWhenUnitListExists(TFindDialog& dialog, const char* refusal) {
  FindUnitIndex = 0;
  FindLineIndex = 0;
  if (OpenUnitForm) {
    dialog.Execute();
  } else {
    Application().MessageBox(refusal, "");
  }
}

// The dialogs' events reach the expert that is current when they come.
void OnFind(TFindDialog& sender) {
  if (AddInExpert) AddInExpert->FindDialogFind(sender);
}
void OnReplace(TReplaceDialog& sender) {
  if (AddInExpert) AddInExpert->ReplaceDialogReplace(sender);
}

}  // namespace

void RunGlobalFind(TTarnwickAddIn& expert) {
  auto* dialog = Application().CreateForm<TFindDialog>();
  Remember(expert, &TTarnwickAddIn::FindDialog, dialog);
  dialog->OnFind = OnFind;
  ShowWhenUnitListExists(*dialog, kOpenUnitListFirst);
}

void RunGlobalReplace(TTarnwickAddIn& expert) {
  auto* dialog = Application().CreateForm<TReplaceDialog>();
  Remember(expert, &TTarnwickAddIn::ReplaceDialog, dialog);
  dialog->OnFind = OnFind;
  dialog->OnReplace = OnReplace;
  ShowWhenUnitListExists(*dialog, kSayTheMagicWord);
}

void TTarnwickAddIn::FindDialogFind(TFindDialog& sender) {
  RunReportingFailures([&] {
    if (sender.Destroyed() || !OpenUnitForm) return;
    UnitSearchPath = OpenUnitForm->ProjectSearchPath;
    TFindRec found =
        FindInUnits(sender.FindText(), (sender.Options() & frMatchCase) != 0);
    if (!found.FileName.empty()) TInterface::Free(ShowOccurrence(found));
  });
}

void TTarnwickAddIn::ReplaceDialogReplace(TReplaceDialog& sender) {
  TDialogRef<TReplaceDialog> dialog(&sender);
  int skipped = 0;
  // One replace run. Wherever messages get through (the search's pump, the
  // question), a nested command may destroy the dialog: the run then ends
  // without touching it again.
  auto run = [&] {
    if (!dialog.Alive() || !OpenUnitForm) return;
    UnitSearchPath = OpenUnitForm->ProjectSearchPath;
    for (;;) {
      const std::string find_text = dialog.Get()->FindText();
      const bool match_case = (dialog.Get()->Options() & frMatchCase) != 0;
      TFindRec found = FindInUnits(find_text, match_case);
      if (!dialog.Alive()) return;
      if (found.FileName.empty()) {
        if (ReplaceDialog == dialog.Get()) ReplaceDialog = nullptr;
        dialog.Get()->Destroy();
        return;
      }
      THostRef<TIdeEditor> editor(ShowOccurrence(found));
      TInterface::Free(FoundEditor);
      FoundEditor = editor.Get();
      FoundEditor->AddRef();

      bool replace = false;
      if (!EditorHoldsOccurrence(*editor, found, find_text, match_case)) {
        ++skipped;
      } else if (dialog.Get()->Options() & frReplaceAll) {
        replace = true;
      } else {
        int answer = Application().Confirm(kReplaceQuestion);
        if (!dialog.Alive()) return;
        if (answer == kModalResultAll) dialog.Get()->AddOption(frReplaceAll);
        replace = answer == kModalResultYes || answer == kModalResultAll;
      }
      if (replace) {
        ReplaceOccurrence(*editor, found, find_text.size(),
                          dialog.Get()->ReplaceText());
      }
      if (!(dialog.Get()->Options() & frReplaceAll)) return;
    }
  };
  // The skipped count is shown also after a failure, once it is reported.
  RunReportingFailures(run);
  if (skipped > 0) {
    RunReportingFailures([&] {
      Application().MessageBox(std::to_string(skipped) + kSkippedMessage, "");
    });
  }
}

}  // namespace tarnwick
