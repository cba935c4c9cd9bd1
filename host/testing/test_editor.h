// The test host's editing objects: an open module with its text buffer, its
// editor, edit views and undoable writers.
//
// The host keeps one reference to each open module (TTestServices). Each
// editor, view and writer it hands out comes with one reference for the
// caller and holds one to its module. A writer edits a copy of the buffer
// through a forward cursor; its edits stand, as one step, when the last
// reference goes. Offsets count bytes, line ends included as they are in
// the text.
#ifndef TARNWICK_HOST_TESTING_TEST_EDITOR_H_
#define TARNWICK_HOST_TESTING_TEST_EDITOR_H_

#include <string>
#include <vector>

#include "host/host_ref.h"
#include "host/tool_intf.h"

namespace tarnwick::testing {

class TTestModule : public TIdeModule {
 public:
  TTestModule(std::string file_name, std::string text);

  TIdeEditor* GetEditor() override;
  bool BringSourceToFront() override;

  const std::string& FileName() const { return file_name_; }
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  // The places SetViewPos put the cursor (index 0), latest last.
  const std::vector<EditorPos>& CursorMoves() const { return cursor_moves_; }
  void AddCursorMove(EditorPos pos) { cursor_moves_.push_back(pos); }
  // A read-only buffer: its writers refuse every edit.
  void SetReadOnly(bool read_only) { read_only_ = read_only; }
  bool ReadOnly() const { return read_only_; }

 protected:
  ~TTestModule() override = default;

 private:
  bool read_only_ = false;
  std::string file_name_;
  std::string text_;
  std::vector<EditorPos> cursor_moves_;
};

class TTestEditor : public TIdeEditor {
 public:
  explicit TTestEditor(TTestModule& module);

  TIdeEditView* GetEditView(int index) override;
  TIdeEditWriter* NewUndoableWriter() override;
  TIdeEditReader* CreateReader() override;

 protected:
  ~TTestEditor() override = default;

 private:
  THostRef<TTestModule> module_;
};

class TTestEditView : public TIdeEditView {
 public:
  explicit TTestEditView(TTestModule& module);

  bool SetViewPos(int index, EditorPos pos) override;
  int32_t CharPosToOffset(EditorCharPos pos) override;

 protected:
  ~TTestEditView() override = default;

 private:
  THostRef<TTestModule> module_;
};

class TTestEditReader : public TIdeEditReader {
 public:
  explicit TTestEditReader(TTestModule& module);

  int32_t GetText(int32_t position, char* buffer, int32_t count) override;

 protected:
  ~TTestEditReader() override = default;

 private:
  THostRef<TTestModule> module_;
};

class TTestEditWriter : public TIdeEditWriter {
 public:
  explicit TTestEditWriter(TTestModule& module);

  bool CopyUpTo(int32_t offset) override;
  bool DeleteUpTo(int32_t offset) override;
  bool InsertText(const char* text) override;

 protected:
  // Puts the edited text into the module.
  ~TTestEditWriter() override;

 private:
  THostRef<TTestModule> module_;
  std::string source_;
  std::string written_;
  std::size_t cursor_ = 0;
};

}  // namespace tarnwick::testing

#endif  // TARNWICK_HOST_TESTING_TEST_EDITOR_H_
