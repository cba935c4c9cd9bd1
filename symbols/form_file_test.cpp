// Text form files as the framework reads them: what each identifier is and
// where it stands, binary forms told apart, and malformed ones refused
// with their line.
#include "symbols/form_file.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// The dump shows each identifier as TEXT@LINE:COL, so every expectation checks both its spelling
// and its 1-based place; the byte offset is not shown.
std::string At(const TFormIdent& id) {
  return id.text + "@" + std::to_string(id.line) + ":" + std::to_string(id.col);
}

// One line per object: "PARENT KIND NAME CLASS", then one per property:
// "  NAME.PART = VALUE, VALUE" (".VALUE" for a dotted part, "item" first
// for an item's property).
std::string Dump(const TFormFile& form) {
  // The entries are indexed by the TKind value cast to int, so they must stay in the enum's order:
  // kObject, kInherited, kInline.
  static const char* const kKinds[] = {"object", "inherited", "inline"};
  std::string out;
  for (const TFormObject& o : form.objects) {
    // A root's parent is UINT32_MAX and prints as "-"; an object with empty name text prints
    // "(none)", but its class name is still printed with its place.
    out +=
        (o.parent == UINT32_MAX ? std::string("-") : std::to_string(o.parent)) +
        " " + kKinds[static_cast<int>(o.kind)] + " " +
        (o.name.text.empty() ? "(none)" : At(o.name)) + " " + At(o.class_name) +
        "\n";
    for (const TFormProperty& p : o.properties) {
      out += p.in_item ? "  item " : "  ";
      for (size_t i = 0; i < p.name.size(); ++i)
        out += (i ? "." : "") + At(p.name[i]);
      out += " =";
      for (const TFormProperty::TValue& v : p.values)
        out += std::string(" ") + (v.dotted ? "." : "") + At(v.ident);
      out += "\n";
    }
  }
  return out;
}

// The CRLF case expects the same line numbers as LF text: "Font" is 2:3. The list case keeps only
// Ident@4:33, because strings, '+', character codes and numbers are read past. A property whose
// only value is a string, like Caption, shows no values. Columns count bytes, so after the
// three-byte order mark "A" stands at column 11. Inside "inline Frame1" the nested Edit1 gets
// parent 1, Frame1's index, and "object TMenuItem" is an object without a name whose class is at
// 14:10.
TEST(FormFileTest, ReadsObjectsPropertiesAndNamedValues) {
  struct Case {
    const char* label;
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"a form with a button and its handler",
       "object Form1: TForm1\n"
       "  Caption = 'Hello'\n"
       "  object Button1: TButton\n"
       "    OnClick = Button1Click\n"
       "  end\n"
       "end\n",
       "- object Form1@1:8 TForm1@1:15\n"
       "  Caption@2:3 =\n"
       "0 object Button1@3:10 TButton@3:19\n"
       "  OnClick@4:5 = Button1Click@4:15\n"},
      {"dotted names, sets, lists, components of other forms",
       "object F: TF\r\n"
       "  Font.Style = [fsBold, fsItalic]\r\n"
       "  DataSource = DataModule1.Source1\r\n"
       "  Items = ( 'a' + 'b' #13#10'c' Ident 12 -3 1.5E-3 $FF )\r\n"
       "end\r\n",
       "- object F@1:8 TF@1:11\n"
       "  Font@2:3.Style@2:8 = fsBold@2:17 fsItalic@2:25\n"
       "  DataSource@3:3 = DataModule1@3:16 .Source1@3:28\n"
       "  Items@4:3 = Ident@4:33\n"},
      {"collection items, binary data, inherited and inline objects",
       "inherited F2: TF2\n"
       "  Columns = <\n"
       "    item\n"
       "      Title = 'x'\n"
       "      OnDraw = DrawIt\n"
       "    end>\n"
       "  Glyph.Data = {\n"
       "    0A0B 0c0d\n"
       "  }\n"
       "  inline Frame1: TFrame1 [0]\n"
       "    inherited Edit1: TEdit\n"
       "    end\n"
       "  end\n"
       "  object TMenuItem\n"
       "  end\n"
       "end\n",
       "- inherited F2@1:11 TF2@1:15\n"
       "  Columns@2:3 =\n"
       "  item Title@4:7 =\n"
       "  item OnDraw@5:7 = DrawIt@5:16\n"
       "  Glyph@7:3.Data@7:9 =\n"
       "0 inline Frame1@10:10 TFrame1@10:18\n"
       "1 inherited Edit1@11:15 TEdit@11:22\n"
       "0 object (none) TMenuItem@14:10\n"},
      {"a byte order mark before the first object",
       "\xEF\xBB\xBFobject A: TA\nend\n", "- object A@1:11 TA@1:14\n"},
  };
  for (const Case& c : cases) {
    TFormFile form;
    std::string error;
    // ASSERT stops at the first case the reader refuses and prints its error next to the label;
    // the dump comparison only records a mismatch and goes on to the next case.
    ASSERT_EQ(ReadFormFile(c.text, &form, &error), TFormReadStatus::kRead)
        << c.label << ": " << error;
    EXPECT_EQ(Dump(form), c.want) << c.label;
  }
}

// Every refused case must leave form.objects empty. The error string must be exactly "" for a
// binary form and "LINE: WHAT" for a malformed one.
TEST(FormFileTest, BinaryAndMalformedFormsAreRefused) {
  struct Case {
    const char* label;
    std::string text;
    TFormReadStatus status;
    const char* error;
  };
  // The binary inputs hold NUL bytes, so each string is built with an explicit length; built from
  // a plain char pointer it would end at the first zero.
  const Case cases[] = {
      {"a binary form",
       std::string("TPF0\x06TForm1\x05"
                   "Form1\0\0",
                   19),
       TFormReadStatus::kBinary, ""},
      {"a binary form in a resource",
       std::string("\xFF\x0A\x00TFORM1\x00\x30\x10", 12),
       TFormReadStatus::kBinary, ""},
      {"not a form", "unit Unit1;\n", TFormReadStatus::kMalformed,
       "1: expected \"object\" but found \"unit\""},
      {"a string left open", "object A: TA\n  Caption = 'open\nend\n",
       TFormReadStatus::kMalformed, "2: a string without its closing quote"},
      {"the end missing", "object A: TA\n  Left = 1\n",
       TFormReadStatus::kMalformed,
       "3: expected a property name but found the end of the file"},
      {"a property without a value", "object A: TA\n  Left = )\nend\n",
       TFormReadStatus::kMalformed, "2: expected a value but found \")\""},
      {"a set element that is no name", "object A: TA\n  S = ['x']\nend\n",
       TFormReadStatus::kMalformed,
       "2: expected a set element but found a string"},
      {"binary data that is not hexadecimal", "object A: TA\n  D = {0G}\nend\n",
       TFormReadStatus::kMalformed,
       "2: binary data holds a character that is not hexadecimal"},
      {"objects nested past all reason",
       [] {
         std::string deep;
         for (int i = 0; i < 600; ++i) deep += "object A: TA\n";
         return deep;
       }(),
       TFormReadStatus::kMalformed, "502: objects nested too deep"},
  };
  for (const Case& c : cases) {
    TFormFile form;
    std::string error;
    EXPECT_EQ(ReadFormFile(c.text, &form, &error), c.status) << c.label;
    EXPECT_EQ(error, c.error) << c.label;
    EXPECT_TRUE(form.objects.empty()) << c.label;
  }
}

// Directives in both branches of {$IFDEF} count. "{$r *.lfm}" repeats an extension already seen
// and is dropped, and "DFM" comes back lower case. Only "*.EXT" names with a form extension count:
// *.res is no form, icons.lfm is not "*", and {$RANGECHECKS} is not {$R}.
TEST(FormFileTest, TheFormFilesAUnitNames) {
  struct Case {
    const char* label;
    const char* text;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"Lazarus", "implementation\n{$R *.lfm}\nend.", {"lfm"}},
      {"Delphi and Lazarus, each once",
       "{$IFDEF FPC}{$R *.lfm}{$ELSE}{$R *.DFM}{$ENDIF}{$r *.lfm}",
       {"lfm", "dfm"}},
      {"other spellings", "(*$R *.xfm*) {$RESOURCE '*.fmx'}", {"xfm", "fmx"}},
      {"resources that are no forms",
       "{$R *.res} {$R icons.lfm} {$RANGECHECKS ON}",
       {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormExtensionsNamedIn(c.text), c.want) << c.label;
}

}  // namespace
}  // namespace tarnwick
