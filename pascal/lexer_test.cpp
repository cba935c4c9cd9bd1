/*
 * Tests the lexer by rendering its tokens as "K:text" words and comparing them with the strings
 * each case expects, through the Render and RenderCarets helpers that drive a fresh TLexer to
 * kEnd. Further tests cover fault lines, quiet and skimming modes, lazy line counts, identifier
 * ends for every byte value, keyword look-up, and UpperAscii. Several tests pad the text with
 * blanks or code over a range of sizes, so each token lands at every offset of the lexer's block
 * scans and in the short tail after them.
 */
#include "pascal/lexer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pascal/modes.h"

namespace tarnwick {
namespace {

// Tokens as "K:text" words: I ident, N number, S string, Y symbol,
// C comment, D directive (its body).
std::string Render(std::string_view source, bool nested = false,
                   std::vector<TLexer::TIssue>* issues = nullptr) {
  // Only the nested-comment mode is set; skim, quiet and caret strings keep their false defaults,
  // so carets read as the symbol and every fault is reported.
  TLexer lexer(source);
  lexer.SetNestedComments(nested);
  std::string out;
  for (;;) {
    TToken t = lexer.Next();
    if (t.kind == TTokenKind::kEnd) break;
    // "?" would mark a kind the switch does not name; kEnd cannot reach it because the loop has
    // already stopped on it.
    const char* k = "?";
    switch (t.kind) {
      case TTokenKind::kIdent:
        k = "I";
        break;
      case TTokenKind::kNumber:
        k = "N";
        break;
      case TTokenKind::kString:
        k = "S";
        break;
      case TTokenKind::kSymbol:
        k = "Y";
        break;
      case TTokenKind::kComment:
        k = "C";
        break;
      case TTokenKind::kDirective:
        k = "D";
        break;
      case TTokenKind::kEnd:
        break;
    }
    // Words are joined by single spaces, so "uses A, B;" renders as "I:uses I:A Y:, I:B Y:;".
    if (!out.empty()) out += ' ';
    out += k;
    out += ':';
    out += t.text;
  }
  // Copied after kEnd, so a fault raised while reading the last token, such as an unterminated
  // string running to the end, is included.
  if (issues) *issues = lexer.Issues();
  return out;
}

TEST(LexerTest, Tokens) {
  struct {
    const char* label;
    const char* source;
    bool nested;
    const char* tokens;
  } cases[] = {
      {"uses clause", "uses A, B;", false, "I:uses I:A Y:, I:B Y:;"},
      {"brace comment hides uses", "{ uses X; } unit", false,
       "C:{ uses X; } I:unit"},
      {"paren comment", "(* uses X *)a", false, "C:(* uses X *) I:a"},
      {"line comment ends at the break", "// uses X\r\nb", false,
       "C:// uses X I:b"},
      {"string with doubled quote", "'it''s' x", false, "S:'it''s' I:x"},
      {"string with #nn parts is one token", "'a'#13#$0A'b';", false,
       "S:'a'#13#$0A'b' Y:;"},
      {"comment opener inside a string", "'{' x '}'", false, "S:'{' I:x S:'}'"},
      {"directive", "{$IFDEF FOO}x", false, "D:IFDEF FOO I:x"},
      {"paren directive", "(*$define A*)x", false, "D:define A I:x"},
      {"delphi comment ends at the first brace", "{ { } x }", false,
       "C:{ { } I:x Y:}"},
      {"free pascal nests brace comments", "{ { } x } y", true,
       "C:{ { } x } I:y"},
      {"two-character symbols", "a:=b<=c<>d>=e..f", false,
       "I:a Y::= I:b Y:<= I:c Y:<> I:d Y:>= I:e Y:.. I:f"},
      {"dotted name is three tokens", "System.SysUtils", false,
       "I:System Y:. I:SysUtils"},
      {"numbers", "12 $1F %101 &17 1.5e-3", false,
       "N:12 N:$1F N:%101 N:&17 N:1.5e-3"},
      {"range after a number", "1..2", false, "N:1 Y:.. N:2"},
      {"a word right after a number", "1to 2e 3e5", false,
       "N:1 I:to N:2 I:e N:3e5"},
      {"8-bit identifier bytes", "Unit\xe9 x", false, "I:Unit\xe9 I:x"},
  };
  // Each case gets its own lexer. In "1to 2e 3e5" a number stops where a letter cannot continue
  // it, and "2e" splits into N:2 and I:e because no exponent digits follow. In "{ { } x }" without
  // nesting, the second "}" comes out as a symbol.
  for (const auto& c : cases) {
    EXPECT_EQ(Render(c.source, c.nested), c.tokens) << c.label;
  }
}

TEST(LexerTest, NulIsABlankInBinaryText) {
  // The length is given because the embedded NUL would otherwise end the string after "a". NUL and
  // 0x01 act as blanks, 0xFF stays inside the name "b", and the last quote opens a string that
  // never closes.
  const std::string source("a\0b\xff\x01'", 6);
  std::vector<TLexer::TIssue> issues;
  EXPECT_EQ(Render(source, false, &issues), "I:a I:b\xff S:'");
  // The single fault is that unterminated string, which still comes out as the token "'".
  ASSERT_EQ(issues.size(), 1u);
}

TEST(LexerTest, ByteOrderMark) {
  TLexer lexer("\xEF\xBB\xBFunit");
  // The second call finds "unit" rather than a mark, because the first call moved the position
  // past the three bytes.
  EXPECT_TRUE(lexer.SkipByteOrderMark());
  EXPECT_FALSE(lexer.SkipByteOrderMark());
  TToken t = lexer.Next();
  EXPECT_EQ(t.text, "unit");
  // Offsets still count from the start of the text, so the mark's three bytes put "unit" at 3.
  EXPECT_EQ(t.begin, 3u);
  TLexer plain("\xEF\xBBunit");
  // Two bytes of the three are not a mark, and nothing is skipped.
  EXPECT_FALSE(plain.SkipByteOrderMark());
}

// Tokens as Render writes them, with the caller's word on carets.
std::string RenderCarets(std::string_view source, bool strings,
                         bool char_constant, bool skim) {
  TLexer lexer(source);
  lexer.SetSkim(skim);
  lexer.SetCaretStrings(strings, Ms(kMsFpc));
  // The caller's verdict applies only to a caret that starts the next token; in these cases that
  // is only a caret at the very start.
  lexer.SetCaretChar(char_constant);
  std::string out;
  for (TToken t = lexer.Next(); t.kind != TTokenKind::kEnd; t = lexer.Next()) {
    if (!out.empty()) out += ' ';
    // Numbers and identifiers both print as "I:"; no case here holds a number, so nothing is lost.
    out += t.kind == TTokenKind::kString      ? "S:"
           : t.kind == TTokenKind::kSymbol    ? "Y:"
           : t.kind == TTokenKind::kComment   ? "C:"
           : t.kind == TTokenKind::kDirective ? "D:"
                                              : "I:";
    out += t.text;
  }
  return out;
}

TEST(LexerTest, CaretCharacters) {
  struct {
    const char* label;
    const char* source;
    bool strings;
    bool char_constant;
    bool skim;
    const char* tokens;
  } cases[] = {
      {"a character constant", "^{ x", true, true, false, "S:^{ I:x"},
      {"the pointer symbol", "^{ x }", true, false, false, "Y:^ C:{ x }"},
      {"in a run of a string", "'a'^M'b' #13^J#10", true, false, false,
       "S:'a'^M'b' S:#13^J#10"},
      {"skipped code has no runs", "'a'^M", false, false, false,
       "S:'a' Y:^ I:M"},
      {"a caret at the end", "^", true, true, false, "Y:^"},
      {"skimming past ^{ after :=", "c := ^{; {$I x} p^{c} {$J}", true, false,
       true, "D:I x C:{c} D:J"},
      {"after a keyword", "case c of ^'; {$A}", true, false, true, "D:A"},
      {"after nil", "nil^{c}", true, false, true, "C:{c}"},
      {"skimming skipped code", "c := ^{; {$I x} }", false, false, true,
       "C:{; {$I x}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RenderCarets(c.source, c.strings, c.char_constant, c.skim),
              c.tokens)
        << c.label;
  }
}

TEST(LexerTest, FaultsAreReportedWithTheirLine) {
  struct {
    const char* label;
    const char* source;
    int line;
    const char* issue;
  } cases[] = {
      {"unterminated brace comment", "a\n{ b\n\n", 2, "unterminated comment"},
      {"unterminated paren comment", "(* b", 1, "unterminated comment"},
      {"unterminated directive", "x\n\n{$IFDEF A", 3, "unterminated comment"},
      {"string ends at the line end", "s := 'abc\nx", 1, "unterminated string"},
  };
  for (const auto& c : cases) {
    std::vector<TLexer::TIssue> issues;
    Render(c.source, false, &issues);
    ASSERT_EQ(issues.size(), 1u) << c.label;
    EXPECT_EQ(issues[0].line, c.line) << c.label;
    EXPECT_EQ(issues[0].text, c.issue) << c.label;
  }
}

TEST(LexerTest, QuietLexerReportsNothing) {
  // Without quiet, this text would give two faults: the string ends at the line break, and the
  // brace comment runs to the end.
  TLexer lexer("'open\n{ never closed");
  lexer.SetQuiet(true);
  while (lexer.Next().kind != TTokenKind::kEnd) {
  }
  EXPECT_TRUE(lexer.Issues().empty());
}

// A skimming lexer passes over plain code many bytes at a time: whatever
// lies in front of it and wherever the blocks fall, it stops at the same
// place as reading token by token, with the right line.
TEST(LexerTest, SkimmingStopsWhereEveryTokenIsRead) {
  // Holds "/" and "(" but never "//", "(*", a brace or a quote, so a skimmer finds nothing to stop
  // at in it.
  const std::string code = "a := b / c + f(x) * 2;\n";  // no stop in it
  struct Case {
    const char* label;
    const char* item;
    TTokenKind kind;  // kEnd: skimming must pass over it
  };
  const Case cases[] = {
      {"comment", "{c}", TTokenKind::kComment},
      {"directive", "{$I x.inc}", TTokenKind::kDirective},
      {"paren comment", "(*c*)", TTokenKind::kComment},
      {"line comment", "//c\n", TTokenKind::kComment},
      {"string", "'s'", TTokenKind::kString},
      {"the word", "Uses x;", TTokenKind::kIdent},
      {"the word in capitals", "USES x;", TTokenKind::kIdent},
      {"a longer word", "usesx := 1;", TTokenKind::kEnd},
      {"a word ending so", "xuses := 1;", TTokenKind::kEnd},
  };
  for (const Case& c : cases) {
    // Pads of 0 to 100 bytes of cut-off code put the item at every offset across many blocks.
    for (size_t pad = 0; pad <= 100; ++pad) {
      std::string text;
      while (text.size() < pad) text += code;
      text.resize(pad);
      // A cut that leaves "/" or a letter last would join the item.
      if (!text.empty() &&
          (text.back() == '/' ||
           IsIdentByte(static_cast<unsigned char>(text.back())))) {
        // For example, a cut ending in "/" would turn "//c" into a comment one byte early, and a
        // final letter would turn "Uses" into a longer word.
        continue;
      }
      // The item starts right after the padding, so its line is one more than the LFs in the
      // padding.
      const int line =
          1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
      text += c.item;
      // The blank ends the word items, and the four copies of code after it let the text run past
      // any block the skimmer reads.
      text += " ";
      for (int i = 0; i < 4; ++i) text += code;
      TLexer lexer(text);
      lexer.SetSkim(true);
      lexer.SetSkimWord("uses");
      const TToken t = lexer.Next();
      const std::string where =
          std::string(c.label) + " after " + std::to_string(pad) + " bytes";
      ASSERT_EQ(t.kind, c.kind) << where;
      // "usesx" and "xuses" only contain the skim word, so the skimmer must run to the end without
      // stopping.
      if (c.kind == TTokenKind::kEnd) continue;
      EXPECT_EQ(t.begin, pad) << where;
      EXPECT_EQ(t.line, line) << where;
    }
  }
}

TEST(LexerTest, LinesCountAcrossComments) {
  TLexer lexer("{\n\n}\r\n(*\n*) x");
  TToken t;
  do {
    t = lexer.Next();
  } while (t.kind != TTokenKind::kIdent);
  EXPECT_EQ(t.line, 5);
}

// Lines are counted as the blanks are stepped over, sixteen bytes at a
// time, and lazily across comments and skimmed text: every token's line
// must be one more than the LFs before it, wherever the blocks fall.
TEST(LexerTest, EveryTokenHasTheLineOfItsFirstByte) {
  struct Case {
    const char* label;
    std::string text;
  };
  const Case cases[] = {
      {"LF ends", "a\nb\n\nc;\n"},
      {"CRLF ends", "a\r\nb\r\n\r\nc;\r\n"},
      {"CR alone is no LF", "a\rb\r\rc"},
      {"long blank runs",
       "a\n  \n\t\t\n                    \n\n   b"
       "                                    c\n\nd"},
      {"blank runs over block ends",
       std::string(15, ' ') + "\n" + std::string(16, '\n') + "x" +
           std::string(17, ' ') + "\n\r\n" + std::string(31, ' ') + "y"},
      {"comments hold lines", "a{\n\n}b(*\n*)c//x\n\nd{$I\n}e"},
      {"blanks after comments", "a{\n\n} \n b(*\n*)\n\nc {$I\n}\n d"},
      {"strings and numbers", "x:='a'#13\n+1.5e3\n;^M\ny"},
      {"blanks and lines at the end", "a;\n\n   \n"},
      {"a token at the very end", "\n\nend"},
      {"control bytes are blanks", std::string("a\x01\n\0\nb", 7)},
  };
  for (const Case& c : cases) {
    for (size_t pad = 0; pad <= 20; ++pad) {
      // Leading blanks move every token over the block edges of the blank-skipping scan.
      const std::string text = std::string(pad, ' ') + c.text;
      for (const bool skim : {false, true}) {
        TLexer lexer(text);
        lexer.SetSkim(skim);
        for (TToken t = lexer.Next();; t = lexer.Next()) {
          // The kEnd token is checked too, so the line counted at the end of the text must also be
          // right.
          const int want = 1 + static_cast<int>(std::count(
                                   text.begin(), text.begin() + t.begin, '\n'));
          ASSERT_EQ(t.line, want)
              << c.label << ", " << pad << " blanks first"
              << (skim ? ", skimming" : "") << ", token at " << t.begin;
          if (t.kind == TTokenKind::kEnd) break;
        }
        // After kEnd, line() must count every LF in the text, including trailing blank lines that
        // no token follows.
        EXPECT_EQ(lexer.line(), 1 + std::count(text.begin(), text.end(), '\n'))
            << c.label << ", at the end";
      }
    }
  }
}

// Names are scanned sixteen bytes at a time where the text goes on that
// far: every byte value, at every place of a block and in the tail, ends a
// name exactly where IsIdentByte says.
TEST(LexerTest, NamesEndAtTheFirstByteThatCannotBeInOne) {
  // Every byte value comes after 1 to 35 letters. With no tail, the name reaches the end of the
  // text and takes the short path; with 20 blanks after it, there is room for a full block.
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    for (size_t length = 1; length <= 35; ++length) {
      for (const size_t tail : {size_t{0}, size_t{20}}) {
        std::string text(length, 'n');
        text[0] = 'N';
        text += byte;
        text += std::string(tail, ' ');
        TLexer lexer(text);
        const TToken t = lexer.Next();
        // For example, "Nnn_" ends at 4 because "_" joins the name, while "Nnn-" ends at 3.
        const size_t want =
            length + (IsIdentByte(static_cast<unsigned char>(b)) ? 1 : 0);
        ASSERT_EQ(t.end, want) << "byte " << b << " after " << length
                               << " letters, " << tail << " blanks after";
      }
    }
  }
}

TEST(LexerTest, IdentifiersCarryTheKeywordTheySpell) {
  struct Case {
    const char* label;
    const char* text;
    TKeyword want;
  };
  // "objcprotocol" shows that a token carries the keyword whatever the mode. "\xC5nd" shows that
  // an 8-bit byte can start a name but never spells a keyword.
  const Case cases[] = {
      {"lower case", "begin", kKwBegin},
      {"mixed case", "ImplemenTation", kKwImplementation},
      {"a keyword of one mode only", "objcprotocol", kKwObjcprotocol},
      {"longer", "ends", kKwNone},
      {"underscore", "_end", kKwNone},
      {"digit", "end1", kKwNone},
      {"8-bit letter", "\xC5nd", kKwNone},
      {"plain name", "Compile", kKwNone},
  };
  for (const Case& c : cases) {
    TLexer lexer(c.text);
    const TToken t = lexer.Next();
    ASSERT_EQ(t.kind, TTokenKind::kIdent) << c.label;
    EXPECT_EQ(t.keyword, c.want) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick

namespace tarnwick {
namespace {

// Every keyword in every spelling is found as itself, and a word that
// differs from it in one byte (a letter's 8-bit or control-byte twin, a
// digit, an underscore) or has one byte more is none.
TEST(KeywordTest, EveryKeywordInAnyCaseAndNoNearMiss) {
  // Runs through every enumerator between kKwNone and kKwXor and needs each keyword's text to have
  // at least two bytes.
  for (int k = kKwNone + 1; k <= kKwXor; ++k) {
    const TKeyword want = static_cast<TKeyword>(k);
    const std::string upper(KeywordText(want));
    ASSERT_GE(upper.size(), 2u);
    std::string lower = upper, capital = upper, alternate = upper;
    for (size_t i = 0; i < upper.size(); ++i) {
      // OR with 0x20 lowers an ASCII letter, for example 'A' 0x41 to 'a' 0x61. For "AND", the
      // spellings are "and", "And" and "AnD".
      lower[i] = static_cast<char>(upper[i] | 0x20);
      if (i > 0) capital[i] = lower[i];
      if (i % 2 == 1) alternate[i] = lower[i];
    }
    for (const std::string& spelling : {upper, lower, capital, alternate})
      EXPECT_EQ(KeywordOf(spelling), want) << spelling;
    for (size_t i = 0; i < upper.size(); ++i) {
      // OR with 0x80 gives the letter's 8-bit twin, for example 0x41 to 0xC1. Clearing 0x40 gives
      // its control-byte twin, 0x01.
      for (const char other : {static_cast<char>(upper[i] | 0x80),
                               static_cast<char>(upper[i] & ~0x40), '0', '_'}) {
        std::string miss = upper;
        miss[i] = other;
        EXPECT_EQ(KeywordOf(miss), kKwNone) << upper << " at " << i;
      }
    }
    EXPECT_EQ(KeywordOf(upper + "S"), kKwNone) << upper;
    // Dropping the last byte must not give this keyword, but it may spell a shorter one, so the
    // check is only that the result differs.
    EXPECT_NE(KeywordOf(upper.substr(0, upper.size() - 1)), want) << upper;
  }
}

TEST(KeywordTest, WordsAreKeywordsInTheirModes) {
  // Modes are bit sets over the kMs numbers. The objfpc set adds the class bit, which makes "as" a
  // keyword; plain fpc lacks that bit.
  const uint64_t fpc = uint64_t{1} << kMsFpc;
  const uint64_t objfpc =
      (uint64_t{1} << kMsObjFpc) | (uint64_t{1} << kMsClass);
  const uint64_t iso = uint64_t{1} << kMsIso;
  struct Case {
    const char* label;
    const char* word;
    uint64_t modes;
    bool keyword;
  } cases[] = {
      {"the first of the list", "AND", fpc, true},
      {"the last of the list", "XOR", fpc, true},
      {"any letter case", "bEgIn", fpc, true},
      {"a keyword of one mode only", "OPERATOR", fpc, true},
      {"not in another", "OPERATOR", objfpc, false},
      {"a keyword with classes", "as", objfpc, true},
      {"not without", "as", fpc, false},
      {"not in iso", "UNIT", iso, false},
      {"a keyword's prefix", "BEGI", fpc, false},
      {"longer than a keyword", "BEGINS", fpc, false},
      {"an underscore first", "_AND", fpc, false},
      {"a digit first", "1AND", fpc, false},
      {"a letter no keyword starts with", "QUUX", fpc, false},
      {"longer than any word looked up", "ABSOLUTEABSOLUTEABS", fpc, false},
      {"empty", "", fpc, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsKeyword(c.word, c.modes), c.keyword) << c.label;
}

// UpperAscii takes eight bytes at a time: every byte next to the letters'
// edges, at every place in and after the blocks, changes as one alone.
TEST(LexerTest, UpperAsciiChangesOnlyAsciiLetters) {
  struct Case {
    const char* label;
    char byte;
    char want;
  };
  const Case cases[] = {
      {"before a", '`', '`'},
      {"a", 'a', 'A'},
      {"z", 'z', 'Z'},
      {"after z", '{', '{'},
      {"capital", 'Q', 'Q'},
      {"before A", '@', '@'},
      {"8-bit a", '\xE1', '\xE1'},
      {"8-bit z", '\xFA', '\xFA'},
      {"top byte", '\xFF', '\xFF'},
      {"NUL", '\0', '\0'},
  };
  // Sizes up to 20 cover whole eight-byte blocks and the tails after them. The edge bytes '@', '`'
  // and '{' sit just outside A-Z and a-z and must stay unchanged.
  for (const Case& c : cases) {
    for (size_t size = 1; size <= 20; ++size) {
      for (size_t at = 0; at < size; ++at) {
        std::string text(size, 'k');
        text[at] = c.byte;
        std::string want(size, 'K');
        want[at] = c.want;
        EXPECT_EQ(UpperAscii(text), want)
            << c.label << " at " << at << " of " << size;
      }
    }
  }
}

}  // namespace
}  // namespace tarnwick
