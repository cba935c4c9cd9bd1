#include "symbols/token_stream.h"

#include <gtest/gtest.h>

#include "pascal/modes.h"
#include "pascal/testing/fake_includes.h"

namespace tarnwick {
namespace {

// The changes of {$HINTS} and of hint 5023 come with the token they stand
// before, those of the project's options with the first one; the stream
// looks for them only after a directive.
TEST(TokenStreamTest, MessageChangesComeWithTheirToken) {
  struct Case {
    const char* label;
    bool hints;     // the options' {$HINTS}
    bool hint5023;  // and their hint 5023
    const char* source;
    const char* want;  // "SEQ:H+" for {$HINTS}, "SEQ:W-" for 5023
  };
  const Case cases[] = {
      {"none", true, true, "unit U; interface implementation end.", ""},
      {"hints off in the options", false, true, "unit U; interface end.",
       "0:H-"},
      {"the hint off in the options", true, false, "unit U; interface end.",
       "0:W-"},
      {"turned on before the first token", false, true,
       "{$HINTS ON}unit U; interface end.", ""},
      {"off and on again in the unit", true, true,
       "unit U; {$HINTS OFF} interface {$HINTS ON} implementation end.",
       "3:H- 4:H+"},
      {"the hint off after a directive that changes nothing", true, true,
       "unit U; {$DEFINE X} interface {$WARN 5023 OFF} end.", "4:W-"},
  };
  for (const Case& c : cases) {
    TFakeIncludes includes;
    TDialect dialect;
    TDefines defines;
    SetCompilerMode("OBJFPC", &dialect, &defines);
    dialect.hints = c.hints;
    if (!c.hint5023) dialect.messages[5023] = false;
    TPreprocessor pp("U.PAS", c.source, defines, dialect, &includes, {});
    TNameTable names;
    std::vector<std::string> files;
    TTokenStream stream(pp, names, &files);
    while (stream.Take().kind != TTokKind::kEnd) {
    }
    std::string got;
    for (const TUnitIndex::TMessageChange& m : stream.message_changes()) {
      if (!got.empty()) got += ' ';
      got +=
          std::to_string(m.seq) + (m.hints ? ":H" : ":W") + (m.on ? "+" : "-");
    }
    EXPECT_EQ(got, c.want) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
