// Places in an editor's text, as the host's editor interface passes them:
// packed records of a 16-bit column and a 32-bit line. Plain values.
#ifndef TARNWICK_HOST_EDITOR_POS_H_
#define TARNWICK_HOST_EDITOR_POS_H_

#include <cstdint>

namespace tarnwick {

#pragma pack(push, 1)
// A place in an editor: 1-based column and line.
struct EditorPos {
  int16_t Col;
  int32_t Line;
};
// A place in an editor's text: 0-based character index, 1-based line.
struct EditorCharPos {
  int16_t CharIndex;
  int32_t Line;
};
#pragma pack(pop)
static_assert(sizeof(EditorPos) == 6, "EditorPos is 6 bytes, packed");
static_assert(sizeof(EditorCharPos) == 6, "EditorCharPos is 6 bytes, packed");

// The largest column the 16-bit field holds.
inline constexpr int kMaxEditorCol = INT16_MAX;

}  // namespace tarnwick

#endif  // TARNWICK_HOST_EDITOR_POS_H_
