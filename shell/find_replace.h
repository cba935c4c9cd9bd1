// TGlobalFindReplace: the "Global &Find" and "Global Find &Replace"
// commands and the events of their dialogs. Each press of a dialog's button
// searches the project's saved unit files from the shared cursor and shows,
// or replaces, what it finds in the IDE's editor.
//
// TQtWindows owns the one instance for the library's life. The dialogs
// belong to the application object; this keeps the latest of each kind
// (null before the first and once it is destroyed) and the editor of the
// occurrence shown last, with a reference of its own until Forget.
#ifndef TARNWICK_SHELL_FIND_REPLACE_H_
#define TARNWICK_SHELL_FIND_REPLACE_H_

#include "host/host_ref.h"
#include "host/tool_intf.h"

namespace tarnwick {

class TFindDialog;
class TReplaceDialog;
template <class Dialog>
class TDialogRef;

class TGlobalFindReplace {
 public:
  // Each makes a new dialog, puts the search cursor back to the first unit
  // and shows the dialog once the unit list window exists; before that it
  // says so instead.
  void RunGlobalFind();
  void RunGlobalReplace();

  // Lets go of the editor shown last; a step of the unload, after the
  // dialogs went with the application object.
  void Forget() { found_editor_.Reset(); }

 private:
  // The dialogs' events. Each acts on the dialog that raised it, and only
  // while that dialog exists: it may be destroyed while the handler waits
  // in the search's message pump or in the question.
  void OnFind(TFindDialog& sender);
  void OnReplace(TReplaceDialog& sender);
  // One occurrence of a replace run: finds it, shows it, and replaces it
  // when the editor still holds it and the user (or Replace All) says so.
  // False when the run is over: nothing more found, the dialog gone, or one
  // occurrence done without Replace All.
  bool ReplaceNext(TDialogRef<TReplaceDialog>& dialog, int& skipped);
  // Asks "Replace occurrence?" unless Replace All is on; an All answer
  // turns it on. False when the dialog died meanwhile (`replace` unset).
  bool ShouldReplace(TDialogRef<TReplaceDialog>& dialog, bool& replace);

  TFindDialog* find_dialog_ = nullptr;
  TReplaceDialog* replace_dialog_ = nullptr;
  THostRef<TIdeEditor> found_editor_;
};

}  // namespace tarnwick

#endif  // TARNWICK_SHELL_FIND_REPLACE_H_
