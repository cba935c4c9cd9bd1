// The editor as a reader sees it: syntax colours on a table of snippets,
// begin/end and bracket partners, the gutter's width, and the read-only
// preview of a file with a line too long to lay out.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <filesystem>
#include <fstream>
#include <string>

#include "ide/code_matcher.h"
#include "ide/pascal_highlighter.h"
#include "ide/source_editor.h"
#include "platform/testing/temp_drive_c.h"

namespace tarnwick {
namespace {

// One letter per character of `text` ('\n' kept): k keyword, c comment,
// d directive, s string, n number, '.' anything plain.
std::string KindsOf(const QString& text) {
  QTextDocument document;
  TPascalHighlighter highlighter(&document,
                                 TEditorColors::ForPalette(QPalette()));
  document.setPlainText(text);
  highlighter.rehighlight();
  const std::pair<THighlightTokenKind, char> letters[] = {
      {THighlightTokenKind::kKeyword, 'k'},
      {THighlightTokenKind::kComment, 'c'},
      {THighlightTokenKind::kDirective, 'd'},
      {THighlightTokenKind::kString, 's'},
      {THighlightTokenKind::kNumber, 'n'}};
  std::string kinds;
  for (QTextBlock block = document.firstBlock(); block.isValid();
       block = block.next()) {
    std::string line(block.text().size(), '.');
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
      char letter = '?';
      for (const auto& [kind, l] : letters) {
        if (highlighter.Format(kind) == range.format) letter = l;
      }
      for (int i = range.start; i < range.start + range.length; ++i) {
        line[i] = letter;
      }
    }
    if (block != document.firstBlock()) kinds += '\n';
    kinds += line;
  }
  return kinds;
}

TEST(PascalHighlighter, ColoursEachKindOfToken) {
  struct Case {
    const char* label;
    const char* text;
    const char* kinds;
  };
  const Case cases[] = {
      {"keywords in any letter case", "Begin x END;", "kkkkk...kkk."},
      {"a name spelled like a keyword", "&begin := nil", "..........kkk"},
      {"line comment", "x // begin", "..cccccccc"},
      {"brace comment over lines", "{ a\nbegin }x", "ccc\nccccccc."},
      {"paren comment over lines", "(* a\n*) end", "cccc\ncc.kkk"},
      {"brace directive", "{$IFDEF X} {x}", "dddddddddd.ccc"},
      {"paren directive", "(*$R+*) y", "ddddddd.."},
      {"directive over lines", "{$DEFINE\nX} z", "dddddddd\ndd.."},
      {"comment inside a directive's line ends with it", "{$I a}{b}",
       "ddddddccc"},
      {"string with doubled quote and char codes", "'it''s'#13#$0A;",
       "ssssssssssssss."},
      {"comment openers in a string", "s := '{(*'; x", ".....sssss..."},
      {"string left open", "'abc", "ssss"},
      {"numbers: real, hex and a range", "1.5e3 $FF 1..9", "nnnnn.nnn.n..n"},
      {"a brace does not close a paren comment", "(* } *) a", "ccccccc.."},
      {"line comment inside a brace comment", "{ // }x", "cccccc."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KindsOf(QString::fromUtf8(c.text)), c.kinds) << c.label;
  }
}

TEST(PascalHighlighter, ColoursReadOnLightAndDarkPalettes) {
  QPalette dark;
  dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
  for (const QPalette& palette : {QPalette(Qt::white), dark}) {
    const TEditorColors colors = TEditorColors::ForPalette(palette);
    const QColor base = palette.color(QPalette::Base);
    for (const QColor& color :
         {colors.keyword, colors.comment, colors.directive, colors.string,
          colors.number}) {
      EXPECT_GT(std::abs(color.lightness() - base.lightness()), 60)
          << color.name().toStdString() << " on " << base.name().toStdString();
    }
    EXPECT_NE(colors.directive, colors.comment);
  }
}

TEST(CodeMatcher, FindsThePartnerOfBeginEndAndBrackets) {
  // '|' is the cursor, '^' the start of the partner wanted; a pair word
  // without '^' has no partner.
  struct Case {
    const char* label;
    const char* text;
    bool pair_word;  // a begin/end word or bracket is at the cursor
  };
  const Case cases[] = {
      {"begin to end", "|begin x ^end", true},
      {"end to begin, nested", "^begin if a then begin b end; |end", true},
      {"cursor just after the word", "^begin x end|", true},
      {"class body", "type T = ^class(TObject) x: Integer; |end;", true},
      {"record with a variant part",
       "^record case a: Integer of 1: (x: Integer); |end", true},
      {"repeat until", "|repeat x ^until y", true},
      {"try finally end", "^try x finally y |end", true},
      {"over lines", "^begin\n  x;\n|end.", true},
      {"brackets", "f(|(a^)[b])", true},
      {"square bracket", "a|[i ^]", true},
      {"no partner", "|begin x", true},
      {"forward class", "type P = |class; Q = class of T;", false},
      {"word in a comment", "{ |begin } begin end", false},
      {"word in a string", "s := '|begin'; begin end", false},
      {"plain name", "|x := 1", false},
      {"a unit's end", "unit U; interface implementation |end.", false},
      {"a program's end", "program P; ^begin |end.", true},
  };
  for (const Case& c : cases) {
    QString text = QString::fromUtf8(c.text);
    const int cursor = static_cast<int>(text.indexOf('|'));
    text.remove(cursor, 1);
    int partner = static_cast<int>(text.indexOf('^'));
    if (partner >= 0) {
      text.remove(partner, 1);
    }
    int at = cursor;
    if (partner >= 0 && partner < cursor) --at;
    QTextDocument document;
    TPascalHighlighter highlighter(&document,
                                   TEditorColors::ForPalette(QPalette()));
    document.setPlainText(text);
    highlighter.rehighlight();
    TPairMark mark;
    const bool found = FindPair(document, at, 100, &mark);
    if (!c.pair_word) {
      EXPECT_FALSE(found) << c.label;
      continue;
    }
    ASSERT_TRUE(found) << c.label;
    if (partner < 0) {
      EXPECT_EQ(mark.partner_length, 0) << c.label;
    } else {
      EXPECT_EQ(mark.partner_start, partner) << c.label;
      EXPECT_GT(mark.partner_length, 0) << c.label;
    }
  }
}

TEST(LineGutter, WidensWithTheDigitsOfTheLastLine) {
  TSourceEditor editor;
  const int digit = editor.fontMetrics().horizontalAdvance(QLatin1Char('9'));
  auto width_for = [&](int lines) {
    editor.setPlainText(QString("x\n").repeated(lines - 1) + "x");
    EXPECT_EQ(editor.blockCount(), lines);
    return editor.GutterWidth();
  };
  const int one = width_for(1);
  // Three digits at least, so that a short file does not shift its text.
  EXPECT_EQ(width_for(999), one);
  EXPECT_GE(one, 3 * digit);
  const int four = width_for(1000);
  EXPECT_EQ(four, one + digit);
  EXPECT_EQ(width_for(10000), four + digit);
  EXPECT_EQ(width_for(5), one) << "narrows again when lines go";
}

class EditorFile : public ::testing::Test {
 protected:
  QString Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = drive_.Root() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return QString::fromStdString(path.string());
  }
  TTempDriveC drive_;
};

TEST_F(EditorFile, ColoursAreOffAboveTheSizeLimitWithAReason) {
  TSourceEditor small;
  QString error;
  ASSERT_TRUE(small.Load(Write("Small.pas", "unit Small;\r\n"), &error));
  EXPECT_TRUE(small.Highlighted());
  EXPECT_TRUE(small.PlainReason().isEmpty());
  TSourceEditor large;
  std::string lines;
  // Long lines, so that the text widget has few blocks to make.
  const std::string line = std::string(2000, 'x') + "\n";
  while (lines.size() <= (5 << 20)) lines += line;
  ASSERT_TRUE(large.Load(Write("Large.pas", lines), &error));
  EXPECT_FALSE(large.Highlighted());
  EXPECT_TRUE(large.PlainReason().contains("Large.pas"))
      << large.PlainReason().toStdString();
  EXPECT_FALSE(large.IsPreview());
}

TEST_F(EditorFile, ALineTooLongIsPreviewedReadOnlyAndKeptWhole) {
  const std::string head = "unit Wide;\r\nconst S = '";
  const std::string wide(TSourceEditor::kPreviewLine + 5000, 'w');
  const std::string tail = "';\r\nend.\r\n";
  const std::string bytes = head + wide + tail;
  TSourceEditor editor;
  QString error;
  ASSERT_TRUE(editor.Load(Write("Wide.pas", bytes), &error));
  EXPECT_TRUE(editor.IsPreview());
  EXPECT_TRUE(editor.isReadOnly());
  EXPECT_FALSE(editor.IsModified());
  EXPECT_EQ(editor.Bytes(), bytes);
  EXPECT_EQ(editor.ByteLength(), static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(editor.blockCount(), 4);
  EXPECT_LE(editor.document()->findBlockByNumber(1).text().size(),
            static_cast<qsizetype>(TSourceEditor::kPreviewLine));
  EXPECT_EQ(editor.document()->findBlockByNumber(2).text(), "end.");
  // Places are the file's bytes, line 3 after the wide line.
  const int32_t end_offset = editor.OffsetOfCharPos(3, 0);
  EXPECT_EQ(end_offset, static_cast<int32_t>(bytes.size() - 6));
  EXPECT_EQ(editor.PositionOfOffset(end_offset),
            editor.document()->findBlockByNumber(2).position());
  // An edit (the add-in's) changes the bytes; saving writes them.
  editor.ApplyEdits({{end_offset, end_offset + 3, "END"}});
  EXPECT_TRUE(editor.IsModified());
  EXPECT_EQ(editor.document()->findBlockByNumber(2).text(), "END.");
  ASSERT_TRUE(editor.Save(&error)) << error.toStdString();
  std::ifstream in(drive_.Root() / "Wide.pas", std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(saved, head + wide + "';\r\nEND.\r\n");
}

TEST_F(EditorFile, AHugeFileShowsItsFirstLinesAndKeepsTheRest) {
  std::string bytes;
  const std::string line = "  Writeln('a line of a huge program');\r\n";
  while (bytes.size() <= TSourceEditor::kPreviewSize) bytes += line;
  TSourceEditor editor;
  QString error;
  ASSERT_TRUE(editor.Load(Write("Huge.pas", bytes), &error));
  EXPECT_TRUE(editor.IsPreview());
  EXPECT_TRUE(editor.PlainReason().contains("first 100000 lines"))
      << editor.PlainReason().toStdString();
  EXPECT_EQ(editor.blockCount(), TSourceEditor::kPreviewLines);
  EXPECT_EQ(editor.Bytes(), bytes);
  // A place past the lines shown is shown at their end.
  const int32_t last_line =
      editor.OffsetOfCharPos(static_cast<int>(bytes.size() / line.size()), 2);
  EXPECT_EQ(last_line, static_cast<int32_t>(bytes.size() - line.size() + 2));
  EXPECT_EQ(editor.PositionOfOffset(last_line),
            editor.document()->characterCount() - 1);
}

}  // namespace
}  // namespace tarnwick
