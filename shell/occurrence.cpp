#include "shell/occurrence.h"

#include "host/host_ref.h"
#include "platform/cp1252.h"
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
                           const TFindDetail& detail,
                           std::string_view find_text, bool match_case) {
  if (!found.ColumnFits() || find_text.empty()) return false;
  std::string wanted;
  if (!TypedTextIn(detail.line, find_text, &wanted)) return false;
  int32_t offset = OccurrenceOffset(editor, found);
  THostRef<TIdeEditReader> reader(editor.CreateReader());
  if (!reader.Get()) return false;
  std::string there(wanted.size(), '\0');
  int32_t got =
      reader->GetText(offset, there.data(), static_cast<int32_t>(there.size()));
  if (got != static_cast<int32_t>(there.size())) return false;
  if (match_case) return there == wanted;
  if (wanted == find_text) return UpperCase(there) == UpperCase(wanted);
  // Windows-1252 bytes may happen to read as UTF-8; upper-case them by
  // their own table, as the search does.
  UpperCaseCp1252InPlace(there);
  UpperCaseCp1252InPlace(wanted);
  return there == wanted;
}

bool ReplacementInEditor(TIdeEditor& editor, const std::string& replace_text,
                         std::string* out) {
  bool ascii = true;
  for (unsigned char c : replace_text) ascii = ascii && c < 0x80;
  if (ascii || !IsValidUtf8(replace_text)) {
    *out = replace_text;
    return true;
  }
  THostRef<TIdeEditReader> reader(editor.CreateReader());
  if (!reader.Get()) throw Exception("The editor's text cannot be read");
  std::string buffer;
  constexpr int32_t kChunk = 1 << 16;
  for (;;) {
    size_t had = buffer.size();
    buffer.resize(had + kChunk);
    int32_t got =
        reader->GetText(static_cast<int32_t>(had), buffer.data() + had, kChunk);
    buffer.resize(had + static_cast<size_t>(got > 0 ? got : 0));
    if (got < kChunk) break;
  }
  return TypedTextIn(buffer, replace_text, out);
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
