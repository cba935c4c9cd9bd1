/*
 * Fakes the host's editing objects over one TTestModule's text. The module hands out editors, and
 * an editor hands out views, readers and writers, each holding its own shared reference to the
 * module. Readers and views read the module's current text directly. A writer builds new text from
 * a copy taken when it was made and puts it into the module only in its destructor, so readers see
 * the old text until the writer is freed. Most calls are logged through RecordHostCall.
 */
#include "host/testing/test_editor.h"

#include <algorithm>
#include <utility>

#include "host/testing/call_log.h"

namespace tarnwick::testing {

TTestModule::TTestModule(std::string file_name, std::string text)
    : file_name_(std::move(file_name)), text_(std::move(text)) {}

TIdeEditor* TTestModule::GetEditor() {
  RecordHostCall("GetEditor " + file_name_);
  // The editor takes its own reference to this module, so the module stays alive while the editor
  // does.
  return new TTestEditor(*this);
}

bool TTestModule::BringSourceToFront() {
  RecordHostCall("BringSourceToFront " + file_name_);
  return true;
}

TTestEditor::TTestEditor(TTestModule& module)
    : module_(THostRef<TTestModule>::Share(&module)) {}

TIdeEditView* TTestEditor::GetEditView(int index) {
  RecordHostCall("GetEditView " + module_->FileName() + " " +
                 std::to_string(index));
  return new TTestEditView(*module_);
}

TIdeEditWriter* TTestEditor::NewUndoableWriter() {
  RecordHostCall("NewUndoableWriter " + module_->FileName());
  return new TTestEditWriter(*module_);
}

TIdeEditReader* TTestEditor::CreateReader() {
  RecordHostCall("CreateReader " + module_->FileName());
  return new TTestEditReader(*module_);
}

TTestEditReader::TTestEditReader(TTestModule& module)
    : module_(THostRef<TTestModule>::Share(&module)) {}

int32_t TTestEditReader::GetText(int32_t position, char* buffer,
                                 int32_t count) {
  const std::string& text = module_->Text();
  // Negative positions, non-positive counts and positions at or past the end all copy nothing.
  // Example: with text "abc", position 1 and count 5 copy "bc" and return 2. std::string::copy
  // adds no terminating null.
  if (position < 0 || count <= 0 ||
      static_cast<std::size_t>(position) >= text.size()) {
    return 0;
  }
  std::size_t copied = text.copy(buffer, static_cast<std::size_t>(count),
                                 static_cast<std::size_t>(position));
  return static_cast<int32_t>(copied);
}

TTestEditView::TTestEditView(TTestModule& module)
    : module_(THostRef<TTestModule>::Share(&module)) {}

bool TTestEditView::SetViewPos(int index, EditorPos pos) {
  RecordHostCall("SetViewPos " + module_->FileName() + " " +
                 std::to_string(index) + " col=" + std::to_string(pos.Col) +
                 " line=" + std::to_string(pos.Line));
  // Only the cursor (index 0) is kept for tests; index 1 is logged but not stored.
  if (index == 0) module_->AddCursorMove(pos);
  return true;
}

// A place past the end of the text maps to the end.
int32_t TTestEditView::CharPosToOffset(EditorCharPos pos) {
  const std::string& text = module_->Text();
  std::size_t line_start = 0;
  for (int32_t line = 1; line < pos.Line && line_start < text.size(); ++line) {
    std::size_t end = text.find('\n', line_start);
    line_start = end == std::string::npos ? text.size() : end + 1;
  }
  std::size_t offset = std::min(
      text.size(), line_start + static_cast<std::size_t>(
                                    std::max<int16_t>(pos.CharIndex, 0)));
  RecordHostCall("CharPosToOffset " + module_->FileName() +
                 " char=" + std::to_string(pos.CharIndex) + " line=" +
                 std::to_string(pos.Line) + " -> " + std::to_string(offset));
  return static_cast<int32_t>(offset);
}

TTestEditWriter::TTestEditWriter(TTestModule& module)
    : module_(THostRef<TTestModule>::Share(&module)), source_(module.Text()) {}

TTestEditWriter::~TTestEditWriter() {
  // The rest of the source after the cursor is kept. Example: source "hello world", CopyUpTo(6),
  // DeleteUpTo(11), InsertText("there") gives "hello there". A writer that made no edit appends
  // the whole source, so the text is unchanged.
  written_.append(source_, cursor_);
  module_->SetText(std::move(written_));
  RecordHostCall("WriterFreed " + module_->FileName());
}

// The cursor only moves forward.
bool TTestEditWriter::CopyUpTo(int32_t offset) {
  RecordHostCall("CopyUpTo " + std::to_string(offset));
  if (module_->ReadOnly()) return false;
  auto to = static_cast<std::size_t>(offset);
  if (offset < 0 || to < cursor_ || to > source_.size()) return false;
  written_.append(source_, cursor_, to - cursor_);
  cursor_ = to;
  return true;
}

bool TTestEditWriter::DeleteUpTo(int32_t offset) {
  RecordHostCall("DeleteUpTo " + std::to_string(offset));
  if (module_->ReadOnly()) return false;
  auto to = static_cast<std::size_t>(offset);
  if (offset < 0 || to < cursor_ || to > source_.size()) return false;
  // Moving the cursor without copying leaves the skipped bytes out of written_.
  cursor_ = to;
  return true;
}

bool TTestEditWriter::InsertText(const char* text) {
  // Checked before logging, since building a std::string from a null pointer is not allowed.
  if (text == nullptr) return false;
  RecordHostCall(std::string("InsertText ") + text);
  if (module_->ReadOnly()) return false;
  // written_ always ends at the cursor, so appending inserts there; the cursor over source_ stays
  // put.
  written_ += text;
  return true;
}

}  // namespace tarnwick::testing
