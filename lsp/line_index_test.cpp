#include "lsp/line_index.h"

#include <gtest/gtest.h>

#include <string>

#include "lsp/uri.h"

namespace tarnwick {
namespace {

constexpr auto k16 = TPositionEncoding::kUtf16;
constexpr auto k8 = TPositionEncoding::kUtf8;

TEST(LineIndex, MapsPositionsToBytesAndBack) {
  struct Case {
    const char* label;
    std::string text;
    TLspPosition position;
    TPositionEncoding encoding;
    size_t offset;
    TLspPosition back;  // what the offset maps back to
  };
  // "aé😀b": é is 2 bytes (1 UTF-16 unit), 😀 4 bytes (2 units).
  const std::string mixed =
      "a\xc3\xa9\xf0\x9f\x98\x80"
      "b";
  const Case cases[] = {
      {"start", "abc", {0, 0}, k16, 0, {0, 0}},
      {"inside a line", "abc\ndef", {1, 2}, k16, 6, {1, 2}},
      {"LF", "a\nb", {1, 0}, k16, 2, {1, 0}},
      {"CR LF", "a\r\nb", {1, 0}, k16, 3, {1, 0}},
      {"CR alone", "a\rb", {1, 0}, k16, 2, {1, 0}},
      {"empty line between", "a\n\nb", {2, 0}, k16, 3, {2, 0}},
      {"past the line's end: its end", "ab\r\ncd", {0, 9}, k16, 2, {0, 2}},
      {"past the last line: the end", "ab\ncd", {7, 0}, k16, 5, {1, 2}},
      {"after a final break", "ab\n", {1, 0}, k16, 3, {1, 0}},
      {"UTF-16 after a 2-byte char", mixed, {0, 2}, k16, 3, {0, 2}},
      {"UTF-16 after an astral char", mixed, {0, 4}, k16, 7, {0, 4}},
      {"UTF-16 inside an astral char: its start",
       mixed,
       {0, 3},
       k16,
       3,
       {0, 2}},
      {"UTF-8 counts bytes", mixed, {0, 7}, k8, 7, {0, 7}},
      {"UTF-8 inside a char: its start", mixed, {0, 2}, k8, 1, {0, 1}},
      // Not UTF-8: Windows-1252, "é" is the byte E9, "€" is 80.
      {"8-bit text, UTF-16", "\xe9\x80x", {0, 2}, k16, 2, {0, 2}},
      {"8-bit text, UTF-8 counts the decoded bytes",
       "\xe9\x80x",
       {0, 5},
       k8,
       2,
       {0, 5}},
  };
  for (const Case& c : cases) {
    const TLineIndex lines(c.text);
    EXPECT_EQ(lines.Offset(c.position, c.encoding), c.offset) << c.label;
    EXPECT_EQ(lines.Position(c.offset, c.encoding), c.back) << c.label;
  }
}

TEST(LineIndex, TakesTheEnginesLineAndByteColumn) {
  const std::string text = "x\n\xc3\xa9t\xc3\xa9\r\nlast";
  const TLineIndex lines(text);
  EXPECT_EQ(lines.FromLineColumn(2, 3, k16), (TLspPosition{1, 1}));
  EXPECT_EQ(lines.FromLineColumn(2, 3, k8), (TLspPosition{1, 2}));
  EXPECT_EQ(lines.FromLineColumn(2, 99, k16), (TLspPosition{1, 3}));
  EXPECT_EQ(lines.FromLineColumn(9, 1, k16), (TLspPosition{2, 4}));
  EXPECT_EQ(lines.FromLineColumn(0, 1, k16), (TLspPosition{0, 0}));
}

TEST(Uri, NamesHostPaths) {
  struct Case {
    const char* label;
    std::string uri;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"plain", "file:///home/me/App.dpr", "/home/me/App.dpr"},
      {"escapes", "file:///a%20b/%C3%A9.pas", "/a b/\xc3\xa9.pas"},
      {"localhost", "file://localhost/x", "/x"},
      {"scheme in capitals", "FILE:///x", "/x"},
      {"a fragment is no part of it", "file:///x.pas#L3", "/x.pas"},
      {"another host", "file://server/x", std::nullopt},
      {"another scheme", "untitled:Untitled-1", std::nullopt},
      {"cut escape", "file:///x%4", std::nullopt},
      {"bad escape", "file:///x%zz", std::nullopt},
      {"NUL", "file:///x%00y", std::nullopt},
      {"no path", "file://", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostPathOfUri(c.uri), c.path) << c.label;
  }
  const std::string odd = "/t/a b#%\xe9/\xc3\xa9.pas";
  EXPECT_EQ(UriOfHostPath(odd), "file:///t/a%20b%23%25%E9/%C3%A9.pas");
  EXPECT_EQ(HostPathOfUri(UriOfHostPath(odd)), odd);
}

}  // namespace
}  // namespace tarnwick
