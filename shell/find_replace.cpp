#include "shell/find_replace.h"

#include <QObject>
#include <string>

#include "forms/ouunits.h"
#include "parser/search.h"
#include "parser/state.h"
#include "platform/errors.h"
#include "shell/error_forward.h"
#include "shell/occurrence.h"
#include "shell/state.h"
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

// Makes `dialog` the latest of its kind in `*latest`, until it is destroyed.
template <class Dialog>
void Remember(Dialog** latest, Dialog* dialog) {
  *latest = dialog;
  QObject::connect(dialog, &QObject::destroyed, [latest, dialog] {
    if (*latest == dialog) *latest = nullptr;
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

TIdeServices& Services() {
  if (!IdeServices) throw Exception("There is no IDE to show the file in");
  return *IdeServices;
}

bool MatchCase(const TFindDialog& dialog) {
  return (dialog.Options() & frMatchCase) != 0;
}

}  // namespace

// The dialogs' events do nothing once the host has let go of the expert.
void TGlobalFindReplace::RunGlobalFind() {
  auto* dialog = Application().CreateForm<TFindDialog>();
  Remember(&find_dialog_, dialog);
  dialog->OnFind = [this](TFindDialog& sender) {
    if (AddInExpert) OnFind(sender);
  };
  ShowWhenUnitListExists(*dialog, kOpenUnitListFirst);
}

void TGlobalFindReplace::RunGlobalReplace() {
  auto* dialog = Application().CreateForm<TReplaceDialog>();
  Remember(&replace_dialog_, dialog);
  dialog->OnFind = [this](TFindDialog& sender) {
    if (AddInExpert) OnFind(sender);
  };
  dialog->OnReplace = [this](TReplaceDialog& sender) {
    if (AddInExpert) OnReplace(sender);
  };
  ShowWhenUnitListExists(*dialog, kSayTheMagicWord);
}

void TGlobalFindReplace::OnFind(TFindDialog& sender) {
  RunReportingFailures([&] {
    if (sender.Destroyed() || !OpenUnitForm) return;
    UnitSearchPath = OpenUnitForm->ProjectSearchPath;
    TFindRec found = FindInUnits(sender.FindText(), MatchCase(sender));
    if (!found.FileName.empty()) ShowOccurrence(Services(), found);
  });
}

// One replace run. Wherever messages get through (the search's pump, the
// question), a nested command may destroy the dialog: the run then ends
// without touching it again.
void TGlobalFindReplace::OnReplace(TReplaceDialog& sender) {
  TDialogRef<TReplaceDialog> dialog(&sender);
  int skipped = 0;
  RunReportingFailures([&] {
    if (!dialog.Alive() || !OpenUnitForm) return;
    UnitSearchPath = OpenUnitForm->ProjectSearchPath;
    while (ReplaceNext(dialog, skipped)) {
    }
  });
  // The skipped count is shown also after a failure, once it is reported.
  if (skipped > 0) {
    RunReportingFailures([&] {
      Application().MessageBox(std::to_string(skipped) + kSkippedMessage, "");
    });
  }
}

bool TGlobalFindReplace::ReplaceNext(TDialogRef<TReplaceDialog>& dialog,
                                     int& skipped) {
  const std::string find_text = dialog.Get()->FindText();
  const bool match_case = MatchCase(*dialog.Get());
  TFindDetail detail;
  TFindRec found = FindInUnits(find_text, match_case, &detail);
  if (!dialog.Alive()) return false;
  if (found.FileName.empty()) {
    if (replace_dialog_ == dialog.Get()) replace_dialog_ = nullptr;
    dialog.Get()->Destroy();
    return false;
  }
  found_editor_ = ShowOccurrence(Services(), found);

  // Where the buffer no longer holds the text, or the file's encoding
  // cannot hold the replacement, the occurrence is skipped unasked.
  bool replace = false;
  std::string replacement;
  if (!EditorHoldsOccurrence(*found_editor_, found, detail, find_text,
                             match_case) ||
      !ReplacementInEditor(*found_editor_, dialog.Get()->ReplaceText(),
                           &replacement)) {
    ++skipped;
  } else if (!ShouldReplace(dialog, replace)) {
    return false;
  }
  if (replace) {
    ReplaceOccurrence(*found_editor_, found, detail.size, replacement);
  }
  return (dialog.Get()->Options() & frReplaceAll) != 0;
}

bool TGlobalFindReplace::ShouldReplace(TDialogRef<TReplaceDialog>& dialog,
                                       bool& replace) {
  if (dialog.Get()->Options() & frReplaceAll) {
    replace = true;
    return true;
  }
  int answer = Application().Confirm(kReplaceQuestion);
  if (!dialog.Alive()) return false;
  if (answer == kModalResultAll) dialog.Get()->AddOption(frReplaceAll);
  replace = answer == kModalResultYes || answer == kModalResultAll;
  return true;
}

}  // namespace tarnwick
