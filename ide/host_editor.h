// The host objects the add-in reaches an open file through: its module,
// the module's editor, the editor's view, its undoable writers and its
// readers.
//
// Each is made afresh for the call that returns it and comes with one
// reference for the caller, who releases it (TInterface::Free). They hold
// no reference to each other: each reaches the file's editor tab through a
// QPointer, and once the tab is closed its operations do nothing and answer
// false, 0 or null. Positions and offsets are bytes of the file as saved
// (see TSourceEditor). A writer's edits stand, as one undoable step, when
// its last reference goes.
#ifndef TARNWICK_IDE_HOST_EDITOR_H_
#define TARNWICK_IDE_HOST_EDITOR_H_

#include <QPointer>
#include <cstdint>
#include <vector>

#include "host/tool_intf.h"
#include "ide/source_editor.h"

namespace tarnwick {

class TEditorTabs;

class THostModule : public TIdeModule {
 public:
  THostModule(TEditorTabs& tabs, TSourceEditor& editor);

  TIdeEditor* GetEditor() override;
  bool BringSourceToFront() override;

 private:
  QPointer<TEditorTabs> tabs_;
  QPointer<TSourceEditor> editor_;
};

class THostEditor : public TIdeEditor {
 public:
  explicit THostEditor(TSourceEditor& editor);

  TIdeEditView* GetEditView(int index) override;
  TIdeEditWriter* NewUndoableWriter() override;
  TIdeEditReader* CreateReader() override;

 private:
  QPointer<TSourceEditor> editor_;
};

// Reads the buffer's bytes as the file would be saved now.
class THostEditReader : public TIdeEditReader {
 public:
  explicit THostEditReader(TSourceEditor& editor);

  int32_t GetText(int32_t position, char* buffer, int32_t count) override;

 private:
  QPointer<TSourceEditor> editor_;
};

class THostEditView : public TIdeEditView {
 public:
  explicit THostEditView(TSourceEditor& editor);

  bool SetViewPos(int index, EditorPos pos) override;
  int32_t CharPosToOffset(EditorCharPos pos) override;

 private:
  QPointer<TSourceEditor> editor_;
};

class THostEditWriter : public TIdeEditWriter {
 public:
  explicit THostEditWriter(TSourceEditor& editor);

  // The cursor only moves forward, within the text as it was when the
  // writer was made: an offset behind it or past the end is refused.
  bool CopyUpTo(int32_t offset) override;
  bool DeleteUpTo(int32_t offset) override;
  bool InsertText(const char* text) override;

 protected:
  // Applies the edits to the editor, as one step.
  ~THostEditWriter() override;

 private:
  bool MoveTo(int32_t offset);

  QPointer<TSourceEditor> editor_;
  int32_t length_;
  int32_t cursor_ = 0;
  std::vector<TByteEdit> edits_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_HOST_EDITOR_H_
