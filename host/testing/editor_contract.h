// The contract of an editor's reader and writer, as the add-in relies on
// it, checked the same way for every implementation: the IDE's editor and
// the test host's. Each implementation's test gives a TEditorMaker and
// calls CheckEditorReader and CheckEditorWriter.
#ifndef TARNWICK_HOST_TESTING_EDITOR_CONTRACT_H_
#define TARNWICK_HOST_TESTING_EDITOR_CONTRACT_H_

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/host_ref.h"
#include "host/tool_intf.h"

namespace tarnwick::testing {

class TEditorMaker {
 public:
  virtual ~TEditorMaker() = default;
  // An editor whose buffer holds `bytes`; each call a fresh one.
  virtual THostRef<TIdeEditor> Make(const std::string& bytes) = 0;
  // The buffer of the editor made last, as it would be saved.
  virtual std::string Bytes() = 0;
};

// Reads `count` bytes at `position`, as the add-in does.
inline std::string ReadAt(TIdeEditor& editor, int32_t position, int32_t count) {
  THostRef<TIdeEditReader> reader(editor.CreateReader());
  EXPECT_TRUE(reader);
  if (!reader) return "";
  std::string buffer(count > 0 ? static_cast<size_t>(count) : 0, '\0');
  int32_t got = reader->GetText(position, buffer.data(), count);
  EXPECT_GE(got, 0);
  buffer.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return buffer;
}

inline void CheckEditorReader(TEditorMaker& maker) {
  struct Case {
    const char* label;
    int32_t position;
    int32_t count;
    std::string want;
  };
  const std::string text = "unit A;\r\n\xC3\xA9t\xC3\xA9;\r\n";
  const std::vector<Case> cases = {
      {"from the start", 0, 4, "unit"},
      {"bytes of a character apart", 10, 1, "\xA9"},
      {"cut at the end", 14, 100, ";\r\n"},
      {"at the end", static_cast<int32_t>(text.size()), 4, ""},
      {"before the start", -1, 4, ""},
      {"nothing asked", 0, 0, ""},
  };
  for (const Case& c : cases) {
    THostRef<TIdeEditor> editor = maker.Make(text);
    ASSERT_TRUE(editor) << c.label;
    EXPECT_EQ(ReadAt(*editor, c.position, c.count), c.want) << c.label;
  }
}

inline void CheckEditorWriter(TEditorMaker& maker) {
  struct Case {
    const char* label;
    std::function<void(TIdeEditWriter&)> write;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"nothing written keeps the text", [](TIdeEditWriter&) {}, "abcdef"},
      {"a replacement in the middle",
       [](TIdeEditWriter& w) {
         EXPECT_TRUE(w.CopyUpTo(2));
         EXPECT_TRUE(w.DeleteUpTo(4));
         EXPECT_TRUE(w.InsertText("XYZ"));
       },
       "abXYZef"},
      {"an insertion at the end",
       [](TIdeEditWriter& w) {
         EXPECT_TRUE(w.CopyUpTo(6));
         EXPECT_TRUE(w.InsertText("!"));
       },
       "abcdef!"},
      {"no way back, nothing past the end",
       [](TIdeEditWriter& w) {
         EXPECT_TRUE(w.CopyUpTo(3));
         EXPECT_FALSE(w.CopyUpTo(2));
         EXPECT_FALSE(w.DeleteUpTo(7));
         EXPECT_FALSE(w.DeleteUpTo(-1));
         EXPECT_TRUE(w.DeleteUpTo(6));
       },
       "abc"},
      {"no text to insert is refused",
       [](TIdeEditWriter& w) { EXPECT_FALSE(w.InsertText(nullptr)); },
       "abcdef"},
  };
  for (const Case& c : cases) {
    THostRef<TIdeEditor> editor = maker.Make("abcdef");
    ASSERT_TRUE(editor) << c.label;
    THostRef<TIdeEditWriter> writer(editor->NewUndoableWriter());
    ASSERT_TRUE(writer) << c.label;
    c.write(*writer);
    writer.Reset();  // the edit lands when the writer goes
    EXPECT_EQ(maker.Bytes(), c.want) << c.label;
  }
}

}  // namespace tarnwick::testing

#endif  // TARNWICK_HOST_TESTING_EDITOR_CONTRACT_H_
