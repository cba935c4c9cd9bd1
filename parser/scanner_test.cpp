/*
 * Tests the uses-clause scanner on fixed cases and against slow literal versions of the brace
 * rules. 20000 random texts over a small alphabet of braces, separators and keyword letters must
 * strip, match keywords and collect names exactly as repeated deletion does. A last test feeds
 * long inputs that a quadratic pass could not finish quickly.
 */
#include "parser/scanner.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/errors.h"
#include "platform/upcase.h"

namespace tarnwick {
namespace {

// The brace passes exactly as described: delete from the first "{" through
// the first "}", repeatedly. Quadratic, but plainly right; the scanner's
// one-pass versions must agree with it.
std::string LiteralKeywordText(std::string t) {
  // This is the keyword test's version: once no "{" is left, one more stray "}" still removes the
  // text through it and the loop stops, even with another "}" left, so A}B}C gives B}C.
  for (;;) {
    size_t p = t.find('{');
    size_t q = t.find('}');
    if (p == std::string::npos) {
      if (q != std::string::npos) t.erase(0, q + 1);
      return t;
    }
    // With no "}" anywhere, the "{" takes the rest and the next pass returns.
    if (q == std::string::npos) {
      t.erase(p);
    } else if (q > p) {
      t.erase(p, q - p + 1);
    } else {
      t.erase(0, q + 1);  // a "}" before the first "{" ends an older comment
    }
  }
}

// The stripper's version stops as soon as no "{" is left, so a "}" after the last comment stays:
// {X}A}B gives A}B.
std::string LiteralStrip(std::string s) {
  for (;;) {
    size_t p = s.find('{');
    if (p == std::string::npos) return s;
    size_t q = s.find('}');
    if (q == std::string::npos) {
      s.erase(p);
    } else if (q > p) {
      s.erase(p, q - p + 1);
    } else {
      s.erase(0, q + 1);
    }
  }
}

std::string RandomText(std::mt19937& rng, size_t max_length) {
  static const char kAlphabet[] = "{};,USEuse a";
  std::uniform_int_distribution<size_t> length(0, max_length);
  // sizeof counts the closing NUL, so the last pick is the alphabet's last real character.
  std::uniform_int_distribution<size_t> pick(0, sizeof(kAlphabet) - 2);
  std::string text(length(rng), ' ');
  for (char& c : text) c = kAlphabet[pick(rng)];
  return text;
}

std::vector<std::string> Lines(std::initializer_list<const char*> lines) {
  return std::vector<std::string>(lines.begin(), lines.end());
}

std::vector<std::string> Collect(const std::vector<std::string>& lines) {
  TStringList source;
  for (const auto& line : lines) source.Add(line);
  TStringList names;
  CollectUsedUnits(source, names);
  return names.ToVector();
}

TEST(ContainsKeyword, IgnoresBraceComments) {
  struct Case {
    const char* label;
    std::string text;
    bool want;
  };
  // Only braces hide text; "//" is ordinary. In "USES } A" the stray "}" removes everything
  // through it, USES included.
  const Case cases[] = {
      {"plain", "USES SYSUTILS;", true},
      {"inside a longer word", "CAUSESX", true},
      {"only inside braces", "{USES} UNIT1", false},
      {"unclosed brace before it", "A {B USES", false},
      {"after a closed comment", "{X} USES", true},
      {"after a double slash", "// USES", true},
      {"lone close brace removes the text before it", "USES } A", false},
      {"lone close brace, keyword after it", "A } USES", true},
      {"close brace before an open brace", "USES } A {B} C", false},
      {"a directive is a comment", "{$I USES.INC}", false},
      {"split by a comment", "US{X}ES", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ContainsKeyword("USES", c.text), c.want) << c.label;
  }
}

TEST(ContainsKeyword, LastPassStopsAfterOneLoneCloseBrace) {
  // The pass that finds no "{" is the last, even with another "}" left.
  EXPECT_TRUE(ContainsKeyword("}", "A}B}C"));
  // In A}B}C the first "}" removes A}; then no "{" remains, and the pass stops with B}C.
  EXPECT_FALSE(ContainsKeyword("A", "A}B}C"));
}

TEST(StripBracedText, RemovesBracedPassages) {
  struct Case {
    const char* label;
    std::string text;
    std::string want;
  };
  // Braces don't nest: A{B{C}D}E ends the comment at the first "}", keeping D}E. In A}B{C}D the
  // "}" removes A} only because a "{" still follows it.
  const Case cases[] = {
      {"one comment", "A{B}C", "AC"},
      {"two comments", "{X}A{Y}B", "AB"},
      {"unclosed", "A{B", "A"},
      {"nested open brace", "A{B{C}D}E", "AD}E"},
      {"lone close brace kept without an open brace", "A}B", "A}B"},
      {"close before open ends an older comment", "A}B{C}D", "BD"},
      {"close brace after the last comment kept", "{X}A}B", "A}B"},
      {"no braces", "SYSUTILS", "SYSUTILS"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    std::string s = c.text;
    StripBracedText(s, '{', '}');
    EXPECT_EQ(s, c.want) << c.label;
  }
}

TEST(StripBracedText, AgreesWithTheLiteralPasses) {
  std::mt19937 rng(7);
  // A fixed seed makes any failure repeatable, and the message prints the text.
  for (int i = 0; i < 20000; ++i) {
    std::string text = RandomText(rng, 24);
    std::string got = text;
    StripBracedText(got, '{', '}');
    ASSERT_EQ(got, LiteralStrip(text)) << "text: " << text;
    // The braces are keywords too, so texts where a brace survives are compared.
    for (const char* keyword : {";", "USE", "}", "{"}) {
      ASSERT_EQ(ContainsKeyword(keyword, text),
                LiteralKeywordText(text).find(keyword) != std::string::npos)
          << "keyword " << keyword << " in: " << text;
    }
  }
}

TEST(RemoveChar, RemovesEveryOccurrence) {
  std::string s = " A B ";
  RemoveChar(s, ' ');
  EXPECT_EQ(s, "AB");
  s = "\tA";
  RemoveChar(s, ' ');
  EXPECT_EQ(s, "\tA");
}

TEST(SplitUnitList, SplitsClausesAsTheScannerSeesThem) {
  struct Case {
    const char* label;
    std::string text;
    std::vector<std::string> want;
  };
  // A "," later in the text is sought before any ";", so A;B,C gives A;B then C, and after the
  // last "," the semicolons split. The quoted name is cut at its first ".", so '..\U.PAS' gives an
  // empty item. Lower-case "in" is not " IN ", so that item is kept whole with its blanks removed.
  const Case cases[] = {
      {"one line", " SYSUTILS, CLASSES;", {"SYSUTILS", "CLASSES"}},
      {"blanks before separators", "A , B ;", {"A", "B"}},
      {"quoted file wins",
       "UNIT2 IN 'SUB\\UNIT2.PAS' {FORM2};",
       {"SUB\\UNIT2"}},
      {"quoted path starting with a dot", "U IN '..\\U.PAS';", {""}},
      {"no closing quote", "U IN 'U.PAS;", {""}},
      {"lower-case in is not the keyword", "C:\\a in 'x';", {"C:\\ain'x'"}},
      {"two separators", "A,,B;", {"A", "", "B"}},
      {"tab kept", "\tA;", {"\tA"}},
      {"last item without separator",
       "C:\\PROJ;C:\\LIB",
       {"C:\\PROJ", "C:\\LIB"}},
      {"blank inside a directory", "C:\\MY DIR", {"C:\\MYDIR"}},
      {"comma wins over an earlier semicolon", "A;B,C", {"A;B", "C"}},
      {"semicolons after the last comma", "A,B;C;D", {"A", "B", "C", "D"}},
      {"comment dropped", "A {B,} ,C;", {"A", "C"}},
      {"empty text", "", {}},
      {"trailing separator only", ";", {""}},
  };
  for (const auto& c : cases) {
    TStringList got;
    SplitUnitList(c.text, got);
    EXPECT_EQ(got.ToVector(), c.want) << c.label;
  }
}

TEST(SplitUnitList, AppendsAndKeepsDuplicates) {
  TStringList got;
  got.Add("FIRST");
  SplitUnitList("A,A;", got);
  EXPECT_EQ(got.ToVector(), Lines({"FIRST", "A", "A"}));
}

TEST(CollectUsedUnits, FindsEveryClause) {
  struct Case {
    const char* label;
    std::vector<std::string> lines;
    std::vector<std::string> want;
  };
  // Lines joined into a clause are scanned again on their own, so "uses B;" gives USESB inside the
  // first clause and then B. The clause ends at the first ";" of the joined text even inside a
  // comment, and the unclosed "{B;" left in it drops the rest, leaving A and an empty item.
  const Case cases[] = {
      {"clause over several lines",
       Lines({"uses", "  Forms,", "  Unit1 in 'Unit1.pas' {Form1},",
              "  Unit2 in 'Sub\\Unit2.pas' {Form2};"}),
       {"FORMS", "UNIT1", "SUB\\UNIT2"}},
      {"one line", Lines({"uses SysUtils, Classes;"}), {"SYSUTILS", "CLASSES"}},
      {"interface then implementation",
       Lines({"unit A;", "interface", "uses B, C;", "implementation",
              "uses C, D;", "end."}),
       {"B", "C", "C", "D"}},
      {"keyword inside another word",
       Lines({"procedure CausesTrouble(x: Integer);"}),
       {"TROUBLE(X:INTEGER)"}},
      {"keyword after a double slash", Lines({"// uses A; B", "x"}), {"A"}},
      {"semicolon after a double slash ends the clause",
       Lines({"uses A // note; B", "C;"}),
       {"A//NOTE"}},
      {"semicolon inside a comment cuts the clause",
       Lines({"uses A, {B;} C,", "D;"}),
       {"A", ""}},
      {"keyword only in braces", Lines({"{ uses A; }", "x;"}), {}},
      {"empty lines", Lines({"", ""}), {}},
      {"joined lines are examined again",
       Lines({"uses A,", "uses B;"}),
       {"A", "USESB", "B"}},
      {"8-bit names upper-cased", Lines({"uses \xe9t\xe9;"}), {"\xc9T\xc9"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Collect(c.lines), c.want) << c.label;
  }
}

TEST(CollectUsedUnits, OpenClauseAtTheEndFailsWithTheLineCount) {
  struct Case {
    const char* label;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"no semicolon", Lines({"program P;", "uses A,", "B"})},
      {"semicolon only inside a comment", Lines({"uses A {;}"})},
      {"unclosed comment", Lines({"uses A {", "B;"})},
  };
  for (const auto& c : cases) {
    TStringList source;
    for (const auto& line : c.lines) source.Add(line);
    TStringList names;
    names.Add("KEPT");
    try {
      CollectUsedUnits(source, names);
      ADD_FAILURE() << c.label << ": no error";
    } catch (const EListError& e) {
      // The index is the line count, one past the last line. Names are split only after the ";" is
      // found, so KEPT is all that remains.
      EXPECT_EQ(e.Message(), "List index out of bounds (" +
                                 std::to_string(c.lines.size()) + ")")
          << c.label;
    }
    EXPECT_EQ(names.ToVector(), Lines({"KEPT"})) << c.label;
  }
}

TEST(CollectUsedUnits, AgreesWithTheLiteralSteps) {
  // The collector run step by step with the literal keyword test, joining
  // lines one at a time; the one-pass tracker must stop at the same line.
  auto literal_collect = [](const std::vector<std::string>& lines,
                            bool* failed) {
    TStringList names;
    *failed = false;
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string s = UpperCase(lines[i]);
      if (LiteralKeywordText(s).find("USES") == std::string::npos) continue;
      size_t j = i + 1;
      // Re-strips the whole joined text after each line. The real collector instead feeds only the
      // new line to its tracker, and j reaching the end is where it throws.
      while (LiteralKeywordText(s).find(';') == std::string::npos) {
        if (j == lines.size()) {
          *failed = true;
          return names.ToVector();
        }
        s += UpperCase(lines[j++]);
      }
      size_t uses = s.find("USES");
      size_t u = uses == std::string::npos ? 0 : uses + 1;
      size_t p = s.find(';') + 1;
      std::string clause;
      if (p >= u + 4) clause = s.substr(u + 3, p - (u + 4) + 1);
      SplitUnitList(clause, names);
    }
    return names.ToVector();
  };
  std::mt19937 rng(11);
  for (int i = 0; i < 20000; ++i) {
    std::vector<std::string> lines;
    for (int j = 0; j < 4; ++j) lines.push_back(RandomText(rng, 8));
    // Prefixing "uses" puts the keyword on the first line, though a random "}" after it can still
    // remove it, so both paths occur.
    lines[0] = "uses" + lines[0];
    bool want_failed;
    std::vector<std::string> want = literal_collect(lines, &want_failed);
    TStringList source;
    for (const auto& line : lines) source.Add(line);
    TStringList got;
    bool got_failed = false;
    try {
      CollectUsedUnits(source, got);
    } catch (const EListError& e) {
      got_failed = true;
      EXPECT_EQ(e.Index(), static_cast<long long>(lines.size()));
    }
    ASSERT_EQ(got_failed, want_failed) << "case " << i;
    ASSERT_EQ(got.ToVector(), want) << "case " << i;

    // The same lines as one file's text, with the three kinds of line end.
    static const char* const kEnds[] = {"\r\n", "\n", "\r"};
    std::string text;
    // The line ends cycle through CRLF, LF and CR. The text form must yield the same four lines,
    // so a failure there also reports index 4.
    for (size_t j = 0; j < lines.size(); ++j) text += lines[j] + kEnds[j % 3];
    TStringList from_text;
    bool text_failed = false;
    try {
      CollectUsedUnitsInText(text, from_text);
    } catch (const EListError& e) {
      text_failed = true;
      EXPECT_EQ(e.Index(), static_cast<long long>(lines.size()));
    }
    ASSERT_EQ(text_failed, want_failed) << "text case " << i;
    ASSERT_EQ(from_text.ToVector(), want) << "text case " << i;
  }
}

TEST(Scanner, StaysLinearOnLongInputs) {
  // Thousands of braces, names and lines: a quadratic pass would take
  // minutes here; this must finish at once.
  std::string braces;
  // Each "}{a}" starts with a stray "}" that a later "{" follows, so the kept text is cleared
  // 200000 times; then the last comment is removed, leaving nothing.
  for (int i = 0; i < 200000; ++i) braces += "}{a}";
  EXPECT_FALSE(ContainsKeyword(";", braces));
  std::string stripped = braces;
  StripBracedText(stripped, '{', '}');
  EXPECT_EQ(stripped, "");

  std::string list;
  // Only ";" separates here, so the comma search runs once and then stops.
  for (int i = 0; i < 200000; ++i) list += "A;";
  TStringList names;
  SplitUnitList(list, names);
  EXPECT_EQ(names.Count(), 200000);

  TStringList lines;
  lines.Add("uses");
  // There is no ";" until B;, so the clause grows over 100000 joins while the tracker sees each
  // line once. Each line gives A, plus B, for 100001 names.
  for (int i = 0; i < 100000; ++i) lines.Add("{x} A,");
  lines.Add("B;");
  TStringList used;
  CollectUsedUnits(lines, used);
  EXPECT_EQ(used.Count(), 100001);
}

}  // namespace
}  // namespace tarnwick
