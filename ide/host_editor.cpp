#include "ide/host_editor.h"

#include "ide/editor_tabs.h"

namespace tarnwick {

THostModule::THostModule(TEditorTabs& tabs, TSourceEditor& editor)
    : tabs_(&tabs), editor_(&editor) {}

TIdeEditor* THostModule::GetEditor() {
  return editor_ ? new THostEditor(*editor_) : nullptr;
}

bool THostModule::BringSourceToFront() {
  if (!editor_ || !tabs_) return false;
  tabs_->BringToFront(*editor_);
  tabs_->window()->raise();
  return true;
}

THostEditor::THostEditor(TSourceEditor& editor) : editor_(&editor) {}

// The editor has one view, index 0.
TIdeEditView* THostEditor::GetEditView(int index) {
  return editor_ && index == 0 ? new THostEditView(*editor_) : nullptr;
}

TIdeEditWriter* THostEditor::NewUndoableWriter() {
  return editor_ ? new THostEditWriter(*editor_) : nullptr;
}

THostEditView::THostEditView(TSourceEditor& editor) : editor_(&editor) {}

bool THostEditView::SetViewPos(int index, EditorPos pos) {
  if (!editor_) return false;
  if (index == 1) {
    editor_->ShowLineAtTop(pos.Line);
  } else if (index == 0) {
    editor_->PlaceCursor(pos.Line, pos.Col);
  } else {
    return false;
  }
  return true;
}

int32_t THostEditView::CharPosToOffset(EditorCharPos pos) {
  return editor_ ? editor_->OffsetOfCharPos(pos.Line, pos.CharIndex) : 0;
}

TIdeEditReader* THostEditor::CreateReader() {
  return editor_ ? new THostEditReader(*editor_) : nullptr;
}

THostEditReader::THostEditReader(TSourceEditor& editor) : editor_(&editor) {}

int32_t THostEditReader::GetText(int32_t position, char* buffer,
                                 int32_t count) {
  if (!editor_ || position < 0 || count <= 0) return 0;
  const std::string bytes = editor_->Bytes();
  if (static_cast<size_t>(position) >= bytes.size()) return 0;
  return static_cast<int32_t>(bytes.copy(buffer, static_cast<size_t>(count),
                                         static_cast<size_t>(position)));
}

THostEditWriter::THostEditWriter(TSourceEditor& editor)
    : editor_(&editor), length_(editor.ByteLength()) {}

THostEditWriter::~THostEditWriter() {
  if (editor_) editor_->ApplyEdits(edits_);
}

bool THostEditWriter::MoveTo(int32_t offset) {
  if (!editor_ || offset < cursor_ || offset > length_) return false;
  cursor_ = offset;
  return true;
}

bool THostEditWriter::CopyUpTo(int32_t offset) { return MoveTo(offset); }

bool THostEditWriter::DeleteUpTo(int32_t offset) {
  const int32_t from = cursor_;
  if (!MoveTo(offset)) return false;
  if (offset > from) edits_.push_back({from, offset, {}});
  return true;
}

bool THostEditWriter::InsertText(const char* text) {
  if (!editor_ || text == nullptr) return false;
  // Joined to a deletion that ends here: one replacement.
  if (!edits_.empty() && edits_.back().to == cursor_) {
    edits_.back().text += text;
  } else {
    edits_.push_back({cursor_, cursor_, text});
  }
  return true;
}

}  // namespace tarnwick
