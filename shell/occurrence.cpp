#include "shell/occurrence.h"

#include "host/host_ref.h"
#include "platform/errors.h"
#include "platform/upcase.h"

namespace tarnwick {

namespace {

// The buffer offset of the occurrence, through the editor's first view.
int32_t OccurrenceOffset(TIdeEditor& editor, const TFindRec& found) {
  THostRef<TIdeEditView> view(editor.GetEditView(0));
  if (!view.Get()) throw Exception("The editor has no view");
  EditorCharPos pos;
  pos.CharIndex = static_cast<int16_t>(found.Pos.Col - 1);
  pos.Line = found.Pos.Line;
  return view->CharPosToOffset(pos);
}

}  // namespace

THostRef<TIdeEditor> ShowOccurrence(TIdeServices& services,
                                    const TFindRec& found) {
  // Asking twice is the host's way: the second answer is the module the
  // editor shows from now on, whether or not the file had to be opened.
  if (!THostRef<TIdeModule>(services.FindModule(found.FileName))) {
    services.OpenSourceFile(found.FileName);
  }
  THostRef<TIdeModule> module(services.FindModule(found.FileName));
  if (!module.Get()) {
    throw Exception("The IDE could not open " + found.FileName);
  }
  THostRef<TIdeEditor> editor(module->GetEditor());
  module->BringSourceToFront();
  if (!editor.Get())
    throw Exception("The IDE has no editor for " + found.FileName);
  THostRef<TIdeEditView> view(editor->GetEditView(0));
  if (view.Get()) {
    view->SetViewPos(1, EditorPos{1, found.Pos.Line});
    view->SetViewPos(0, found.Pos);
  }
  return editor;
}

bool EditorHoldsOccurrence(TIdeEditor& editor, const TFindRec& found,
                           std::string_view find_text, bool match_case) {
  if (!found.ColumnFits() || find_text.empty()) return false;
  int32_t offset = OccurrenceOffset(editor, found);
  THostRef<TIdeEditReader> reader(editor.CreateReader());
  if (!reader.Get()) return false;
  std::string there(find_text.size(), '\0');
  int32_t got =
      reader->GetText(offset, there.data(), static_cast<int32_t>(there.size()));
  if (got != static_cast<int32_t>(there.size())) return false;
  return match_case ? there == find_text
                    : UpperCase(there) == UpperCase(find_text);
}

void ReplaceOccurrence(TIdeEditor& editor, const TFindRec& found,
                       size_t find_length, const std::string& replace_text) {
  int32_t offset = OccurrenceOffset(editor, found);
  THostRef<TIdeEditWriter> writer(editor.NewUndoableWriter());
  if (!writer.Get()) throw Exception("The editor cannot be changed");
  // An edit the editor refuses (a read-only buffer) is reported, not
  // counted as made.
  if (!writer->CopyUpTo(offset) ||
      !writer->DeleteUpTo(offset + static_cast<int32_t>(find_length)) ||
      !writer->InsertText(replace_text.c_str())) {
    throw Exception("The editor refused the replacement in " + found.FileName);
  }
}

}  // namespace tarnwick
