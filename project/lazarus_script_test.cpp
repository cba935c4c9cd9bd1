#include "project/lazarus_script.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// The variables a script leaves, as "NAME=VALUE" lines, sorted.
std::string RunScript(const std::string& script, TLazScriptVars vars = {},
                      std::string* error = nullptr, int* line = nullptr) {
  TLazScriptHost host;
  host.ide_value = [](std::string_view name, std::string* value) {
    if (name == "OS")
      *value = "linux";
    else if (name == "LCLWidgetType")
      *value = "nogui";
    else
      return false;
    return true;
  };
  host.env = [](std::string_view name, std::string* value) {
    if (name != "HOME") return false;
    *value = "/home/me";
    return true;
  };
  std::string e;
  int l = 0;
  RunLazScript(script, &vars, host, &e, &l);
  if (error != nullptr) *error = e;
  if (line != nullptr) *line = l;
  std::string out;
  for (const auto& [name, value] : vars) {
    out += name + "=" +
           (value.kind == TLazScriptValue::TKind::kNumber ? "#" : "") +
           value.AsString() + "\n";
  }
  return out;
}

TEST(LazScript, RunsAsLazarusRunsIt) {
  struct Case {
    const char* label;
    std::string script;
    std::string want;
  } cases[] = {
      // The LCL's own choice of widget set, shortened.
      {"the LCL's default widget set",
       "// LCLWidgetType\n"
       "if LCLWidgetType+''='' then begin\n"
       "  if GetIDEValue('OS')=TargetOS then begin\n"
       "    LCLWidgetType := GetIDEValue('LCLWidgetType');\n"
       "    if LCLWidgetType='nogui' then\n"
       "      LCLWidgetType:='';\n"
       "  end;\n"
       "  if LCLWidgetType+''='' then begin\n"
       "    if (TargetOS='win32') or (TargetOS='win64') then\n"
       "      LCLWidgetType := 'win32'\n"
       "    else\n"
       "      LCLWidgetType:='gtk2';\n"
       "  end;\n"
       "end;\n"
       "base := LCLWidgetType+'/';\n"
       "if LCLWidgetType='gtk3' then begin\n"
       "  CustomOptions := '-dgtk3';\n"
       "  UnitPath := base + 'gtk3bindings';\n"
       "end;",
       "BASE=gtk2/\nLCLWIDGETTYPE=gtk2\nTARGETOS=linux\n"},
      {"the project's choice stays",
       "if LCLWidgetType+''='' then LCLWidgetType:='gtk2';\n"
       "UnitPath := LCLWidgetType;",
       "LCLWIDGETTYPE=qt5\nTARGETOS=linux\nUNITPATH=qt5\n"},
      {"LCLBase's", "if SrcOS<>'win' then\n  UnitPath := 'nonwin32';",
       "TARGETOS=linux\nUNITPATH=nonwin32\n"},
      {"nothing equals nothing, and adds as nothing",
       "a := (Nobody = Nobody); b := Nobody + 'x'; c := Nobody + 2;",
       "A=#0\nB=x\nC=#2\nTARGETOS=linux\n"},
      {"numbers add, strings join, mixed join as strings",
       "a := 1 + $10 + &7 + %11; b := 'a' + 'b'; c := 1 + 'x'; d := 'x' + 2;",
       "A=#27\nB=ab\nC=1x\nD=x2\nTARGETOS=linux\n"},
      {"+= appends",
       "UnitPath := 'a'; UnitPath += ';b'; n := 2; n += 3; New += 'x';",
       "N=#5\nNEW=x\nTARGETOS=linux\nUNITPATH=a;b\n"},
      {"comparisons: numbers as numbers, the rest by bytes",
       "a := 10 > 9; b := '10' > '9'; c := 'A' < 'a'; d := 3 = '3'; "
       "e := 'ab' >= 'a'; f := 1 <> 1; g := 2 <= 2;",
       "A=#1\nB=#0\nC=#1\nD=#1\nE=#1\nF=#0\nG=#1\nTARGETOS=linux\n"},
      {"and binds tighter than or; comparisons loosest",
       "a := 1 or 0 and 0; b := not 0 and 1; c := 1 + 1 = 2; d := 1 xor 1;",
       "A=#1\nB=#1\nC=#1\nD=#0\nTARGETOS=linux\n"},
      {"truth: only 0 and '0' are false, nothing is true",
       "if '0' then a := 1 else a := 2; if Nobody then b := 1; "
       "if '' then c := 1;",
       "A=#2\nB=#1\nC=#1\nTARGETOS=linux\n"},
      {"defined, undefined, Undefine",
       "a := defined(TargetOS); b := undefined(Nobody); Undefine(TargetOS); "
       "c := defined(TargetOS);",
       "A=#1\nB=#1\nC=#0\n"},
      {"conversions and the environment",
       "a := string(12) + 'x'; b := integer('42') + 1; c := GetEnv('HOME'); "
       "d := GetEnv('NOT_SET'); e := GetIDEValue('Nothing') + 'y';",
       "A=12x\nB=#43\nC=/home/me\nD=\nE=y\nTARGETOS=linux\n"},
      {"strings: quotes doubled, character codes",
       "a := 'it''s'#65#66'c'; { a comment } (* another *) b := #9;",
       "A=it'sABc\nB=\t\nTARGETOS=linux\n"},
      {"a skipped branch assigns nothing",
       "if 0 then begin a := 1; Undefine(TargetOS); end else b := 2;",
       "B=#2\nTARGETOS=linux\n"},
      {"names ignore letter case", "targetos := TARGETOS + '!';",
       "TARGETOS=linux!\n"},
  };
  for (const Case& c : cases) {
    TLazScriptVars vars;
    vars["TARGETOS"] = TLazScriptValue::String("linux");
    if (std::string(c.label) == "the project's choice stays")
      vars["LCLWIDGETTYPE"] = TLazScriptValue::String("qt5");
    if (std::string(c.label) == "LCLBase's")
      vars["SRCOS"] = TLazScriptValue::String("unix");
    std::string error;
    std::string got = RunScript(c.script, vars, &error);
    if (std::string(c.label) == "LCLBase's") {
      // The input stays a variable too.
      EXPECT_EQ(got, "SRCOS=unix\n" + c.want) << c.label;
    } else {
      EXPECT_EQ(got, c.want) << c.label;
    }
    EXPECT_EQ(error, "") << c.label;
  }
}

TEST(LazScript, ErrorsNameTheirLineAndKeepWhatCameBefore) {
  std::string begins;
  for (int i = 0; i < 30000; ++i) begins += "begin ";
  struct Case {
    const char* label;
    std::string script;
    std::string vars;
    std::string error;
    int line;
  } cases[] = {
      {"no then", "a := 1;\nif 1 b := 2;", "A=#1\n",
       "\"then\" expected but \"b\" found", 2},
      {"no :=", "a := 1;\n\nb = 2;", "A=#1\n",
       "\":=\" expected but \"=\" found", 3},
      {"begin without end", "begin a := 1;", "A=#1\n",
       "\"end\" expected but the end found", 1},
      {"an open string", "a := 'x;", "", "a value expected but \"'x;\" found",
       1},
      {"an unsupported operator", "a := 2 - 1;", "A=#2\n",
       "a statement expected but \"-\" found", 1},
      {"a number too large", "a := 99999999999999999999;", "",
       "a value expected but \"99999999999999999999\" found", 1},
      {"brackets without end", "a := " + std::string(100000, '(') + "1", "",
       "nested too deep", 1},
      {"begins without end", begins, "", "nested too deep", 1},
  };
  for (const Case& c : cases) {
    std::string error;
    int line = 0;
    EXPECT_EQ(RunScript(c.script, {}, &error, &line), c.vars) << c.label;
    EXPECT_EQ(error, c.error) << c.label;
    EXPECT_EQ(line, c.line) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
