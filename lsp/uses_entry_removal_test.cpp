#include "lsp/uses_entry_removal.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick {
namespace {

// Each case: the text, with the entry to remove named by `entry` (its
// first occurrence), and the text after the cut, or "" for no cut.
struct Case {
  const char* label;
  std::string text;
  std::string entry;
  std::string want;
};

TEST(UsesEntryCut, CutsTheEntryWithItsSeparator) {
  const Case cases[] = {
      {"the first of two", "uses A, B;", "A", "uses B;"},
      {"the last of two", "uses A, B;", "B", "uses A;"},
      {"the middle one", "uses A, B, C;", "B", "uses A, C;"},
      {"one a line, the last", "uses\n  Used1,\n  Unused1;\nbegin", "Unused1",
       "uses\n  Used1;\nbegin"},
      {"one a line, the first", "uses\n  Unused1,\n  Used1;\nbegin", "Unused1",
       "uses\n  Used1;\nbegin"},
      {"with its path", "uses A, Main in 'Main.pas', B;", "Main", "uses A, B;"},
      {"the last, with its path", "uses A, Main in 'src\\Main.pas';", "Main",
       "uses A;"},
      {"the only entry: the clause goes",
       "unit U;\ninterface\nuses X;\nimplementation", "X",
       "unit U;\ninterface\nimplementation"},
      {"the only entry, CR LF", "interface\r\nuses X;\r\nimplementation", "X",
       "interface\r\nimplementation"},
      {"the only one, its path", "uses X in 'x.pas';\nbegin", "X", "begin"},
      {"a comment after: no cut", "uses A, X { note }, B;", "X", ""},
      {"a directive before: no cut", "uses A, {$IFDEF D} X;", "X", ""},
      {"a directive after the comma: no cut", "uses X, {$IFDEF D} B {$ENDIF};",
       "X", ""},
      {"not a uses clause: no cut", "begin X; end.", "X", ""},
      {"a word ending in uses: no cut", "mauses X;", "X", ""},
      {"an unfinished text: no cut", "uses X", "X", ""},
  };
  for (const Case& c : cases) {
    // Past "uses", which may hold the entry's letters.
    const size_t at = c.text.find(c.entry, 4);
    ASSERT_NE(at, std::string::npos) << c.label;
    TTextCut cut;
    const bool made = UsesEntryCut(c.text, at, at + c.entry.size(), &cut);
    std::string after;
    if (made) after = std::string(c.text).erase(cut.begin, cut.end - cut.begin);
    EXPECT_EQ(after, c.want) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
