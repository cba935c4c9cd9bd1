// The Free Pascal targets' reading, row by row as fpc 3.2.2 reads the same
// text (checked with {$INFO} messages and -vi on small programs).
#include <gtest/gtest.h>

#include <algorithm>

#include "pascal/modes.h"
#include "pascal/preprocessor.h"
#include "pascal/targets.h"
#include "pascal/testing/fake_includes.h"

namespace tarnwick {
namespace {

struct TCase {
  const char* label;
  std::string source;
  const char* tokens;
  std::string warnings;
};

TTarget Fpc() {
  TTarget fpc;
  std::string error;
  EXPECT_TRUE(MakeTarget("fpc-linux-x86_64", &fpc, &error));
  return fpc;
}

void Check(const TCase* begin, const TCase* end, TFakeIncludes& includes,
           const TDefines& defines, const TDialect& dialect) {
  for (const TCase* c = begin; c != end; ++c) {
    TPreprocessed r = Preprocess(c->source, includes, defines, dialect);
    EXPECT_EQ(r.tokens, c->tokens) << c->label;
    EXPECT_EQ(r.warnings, c->warnings) << c->label;
  }
}

std::string W(int line, const std::string& text, const char* file = "U.PAS") {
  return std::string("/src/") + file + ":" + std::to_string(line) + ": " +
         text + "\n";
}

TEST(PreprocessorFpcTest, FilesAndBytes) {
  TFakeIncludes includes;
  includes.files = {{"BOM.INC",
                     "\xEF\xBB\xBF"
                     "inc"},
                    {"DELPHI.INC", "{$mode delphi}"}};
  const TTarget fpc = Fpc();
  const TCase cases[] = {
      {"a byte order mark starts the unit", "\xEF\xBB\xBFuses a;", "uses a ;",
       ""},
      {"and an include", "{$I bom} x", "inc x", ""},
      {"an include with a mark after the global part",
       "program p; uses a; {$I bom}", "program p ; uses a ; inc",
       W(1,
         "include file starts with a UTF-8 byte order mark but the unit "
         "is not UTF-8: fpc 3.2.2 stops here")},
      {"not when the unit is UTF-8 too",
       "\xEF\xBB\xBFprogram p; uses a; {$I bom}", "program p ; uses a ; inc",
       ""},
      {"nor after {$CODEPAGE UTF8}",
       "{$codepage utf8} program p; uses a; {$I bom}",
       "program p ; uses a ; inc", ""},
      {"a NUL is a blank", std::string("uses sys\0utils;", 15),
       "uses sys utils ;", ""},
      {"a Ctrl-Z ends the text", "a\x1a b {", "a", ""},
      {"the mode set in an include holds for the unit",
       "{$I delphi}{ { } a } b", "a } b", ""},
  };
  Check(std::begin(cases), std::end(cases), includes, fpc.defines, fpc.dialect);
}

TEST(PreprocessorFpcTest, ModesAndModeSwitches) {
  TFakeIncludes includes;
  const TTarget fpc = Fpc();
  const std::string kSymbols =
      "{$ifdef FPC_OBJFPC}objfpc{$endif}{$ifdef FPC_DELPHI}delphi{$endif}"
      "{$ifdef FPC_TP}tp{$endif}{$ifdef FPC_MACPAS}macpas{$endif}"
      "{$ifdef FPC_ISO}iso{$endif}{$ifdef FPC_EXTENDEDPASCAL}ext{$endif}"
      "{$ifdef UNICODE}unicode{$endif}{$ifdef FPC_UNICODESTRINGS}us{$endif}";
  const TCase cases[] = {
      {"the default mode has no symbol", kSymbols, "", ""},
      {"objfpc", "{$mode objfpc}" + kSymbols, "objfpc", ""},
      {"delphi", "{$MODE Delphi}" + kSymbols, "delphi", ""},
      {"delphiunicode", "{$mode delphiunicode}" + kSymbols, "delphi unicode us",
       ""},
      {"tp", "{$mode tp}" + kSymbols, "tp", ""},
      {"macpas", "{$mode macpas}" + kSymbols, "macpas", ""},
      {"iso", "{$mode iso}" + kSymbols, "iso", ""},
      {"extended pascal", "{$mode extendedpascal}" + kSymbols, "ext", ""},
      {"one mode per unit", "{$mode objfpc}\n{$mode delphi}" + kSymbols,
       "objfpc",
       W(2, "second $MODE in a unit: fpc rejects it and keeps the mode")},
      {"an unknown mode", "{$mode bogus}" + kSymbols, "",
       W(1, "unknown mode BOGUS: fpc ignores it")},
      {"a mode after the program heading",
       "program p; {$mode delphi}{$ifdef FPC_DELPHI}d{$endif} uses a;",
       "program p ; d uses a ;", ""},
      {"a mode after the uses clause",
       "program p; uses a; {$mode delphi}{$ifdef FPC_DELPHI}d{$endif}",
       "program p ; uses a ;",
       W(1, "misplaced global directive $MODE: fpc ignores it here")},
      {"a mode right after interface",
       "unit u; interface {$mode delphi}{$ifdef FPC_DELPHI}d{$endif} uses a;",
       "unit u ; interface d uses a ;", ""},
      {"a mode after the first declaration word",
       "unit u; interface uses {$mode delphi} a;",
       "unit u ; interface uses a ;",
       W(1, "misplaced global directive $MODE: fpc ignores it here")},
      {"delphi does not nest comments", "{$mode delphi}{ { } a } b", "a } b",
       ""},
      {"objfpc does", "{$mode objfpc}{ { } a } b", "b", ""},
      {"nestedcomments turns nesting on",
       "{$mode delphi}{$modeswitch nestedcomments}{ { } a } b", "b", ""},
      {"nestedcomments- turns it off",
       "{$modeswitch nestedcomments-}{ { } a } b", "a } b", ""},
      {"nestedcomments off", "{$modeswitch nestedcomments off}{ { } a } b",
       "a } b", ""},
      {"nestedcomments on",
       "{$mode tp}{$modeswitch NestedComments on}{ { } a } b", "b", ""},
      {"(* *) nests too",
       "{$mode delphi}{$modeswitch nestedcomments}"
       "(* (* *) a *) b",
       "b", ""},
      {"an unknown mode switch", "{$modeswitch bogus}", "",
       W(1, "unknown or unavailable mode switch bogus: fpc ignores it")},
      {"objective-c needs darwin", "{$modeswitch objectivec1}", "",
       W(1,
         "unknown or unavailable mode switch objectivec1: fpc ignores "
         "it")},
      {"unicodestrings defines its symbols",
       "{$modeswitch unicodestrings}" + kSymbols, "unicode us", ""},
      {"and keeps them while ansistrings holds",
       "{$mode delphiunicode}{$modeswitch unicodestrings-}" + kSymbols,
       "delphi unicode us", ""},
      {"a mode switch after the global part",
       "program p; uses a; {$modeswitch nestedcomments-}{ { } a } b",
       "program p ; uses a ; b",
       W(1, "misplaced global directive $MODESWITCH: fpc ignores it here")},
  };
  Check(std::begin(cases), std::end(cases), includes, fpc.defines, fpc.dialect);
}

TEST(PreprocessorFpcTest, ProjectModeAndUnitMode) {
  // -Mobjfpc on the command line, then a unit's own {$MODE}.
  TFakeIncludes includes;
  TTarget fpc = Fpc();
  ASSERT_TRUE(SetCompilerMode("objfpc", &fpc.dialect, &fpc.defines));
  EXPECT_FALSE(SetCompilerMode("nosuch", &fpc.dialect, &fpc.defines));
  EXPECT_EQ(fpc.dialect.mode, "OBJFPC");
  EXPECT_TRUE(fpc.defines.IsDefined("FPC_OBJFPC"));
  TPreprocessed r = Preprocess("{$ifdef FPC_OBJFPC}o{$endif}{ { } x } y",
                               includes, fpc.defines, fpc.dialect);
  EXPECT_EQ(r.tokens, "o y");
  r = Preprocess(
      "{$mode tp}{$ifdef FPC_OBJFPC}o{$endif}{$ifdef FPC_TP}t{$endif}"
      "{$IFOPT V+}v{$ENDIF}",
      includes, fpc.defines, fpc.dialect);
  EXPECT_EQ(r.tokens, "t v");
}

TEST(PreprocessorFpcTest, SwitchesForIfOpt) {
  TFakeIncludes includes;
  const TTarget fpc = Fpc();
  const char* kLetters =
      "{$IFOPT B+}b{$ENDIF}{$IFOPT G+}g{$ENDIF}{$IFOPT H+}h{$ENDIF}"
      "{$IFOPT I+}i{$ENDIF}{$IFOPT J+}j{$ENDIF}{$IFOPT Q+}q{$ENDIF}"
      "{$IFOPT R+}r{$ENDIF}{$IFOPT T+}t{$ENDIF}{$IFOPT V+}v{$ENDIF}"
      "{$IFOPT X+}x{$ENDIF}{$IFOPT Z+}z{$ENDIF}";
  auto with = [&](const std::string& s) { return s + kLetters; };
  const TCase cases[] = {
      {"fpc's defaults", kLetters, "g i j x z", ""},
      {"objfpc keeps $H-", with("{$mode objfpc}"), "g i j x z", ""},
      {"delphi turns $H and $V on, one-byte enumerations",
       with("{$mode delphi}"), "g h i j v x", ""},
      {"tp", with("{$mode tp}"), "g i j v x", ""},
      {"letters", with("{$R+}{$Q+,B+}{$I-,$T+}"), "b g j q r t x z", ""},
      {"long names",
       with("{$RANGECHECKS ON}{$BOOLEVAL+}{$IOCHECKS OFF}"
            "{$OVERFLOWCHECKS ON}{$TYPEDADDRESS ON}"
            "{$LONGSTRINGS ON}{$EXTENDEDSYNTAX OFF}"
            "{$WRITEABLECONST OFF}{$VARSTRINGCHECKS ON}"),
       "b g h q r t v z", ""},
      {"ansistrings", with("{$modeswitch ansistrings}"), "g h i j x z", ""},
      {"enumeration size", with("{$Z1}"), "g i j x", ""},
      {"packenum", with("{$mode delphi}{$PACKENUM 4}"), "g h i j v x z", ""},
      {"{$A+} is never seen by $IFOPT", "{$A+}{$IFOPT A+}a{$ENDIF}", "", ""},
      {"push and pop", with("{$PUSH}{$R+}{$H+}{$POP}"), "g i j x z", ""},
      {"pop without push", "{$POP}", "",
       W(1, "$POP without $PUSH: fpc rejects it")},
      {"a module switch after the global part",
       "program p; uses a; {$X-}{$IFOPT X-}x{$ENDIF}", "program p ; uses a ;",
       W(1, "misplaced global switch $X: fpc ignores it here")},
      {"a long name in $IFOPT",
       "{$RANGECHECKS ON}{$IFOPT RANGECHECKS+}r{$ENDIF}", "",
       W(1,
         "$IFOPT takes one switch letter, not RANGECHECKS: fpc takes "
         "it as false")},
      {"a long name without a state", "{$RANGECHECKS}", "",
       W(1,
         "$RANGECHECKS needs ON, OFF, + or -: the compilers reject it and "
         "change nothing")},
      {"{$R name} is a resource, not a switch",
       "{$R res.res}{$IFOPT R-}r{$ENDIF}", "r", ""},
      {"macpas has no $IFOPT", "{$mode macpas}{$IFOPT R-}r{$ENDIF}", "r",
       W(1, "$ENDIF without $IF")},
  };
  Check(std::begin(cases), std::end(cases), includes, fpc.defines, fpc.dialect);
}

TEST(PreprocessorFpcTest, Macros) {
  TFakeIncludes includes;
  const TTarget fpc = Fpc();
  std::string self_tokens = "A";
  for (int i = 0; i < 16; ++i) self_tokens += " b";
  const TCase cases[] = {
      {"a macro in a uses clause", "{$macro on}{$define U:=unita} uses U, V;",
       "uses unita , V ;", ""},
      {"a macro's tokens", "{$macro on}{$define X:=1 {c} + F(2)} y := X;",
       "y := 1 + F ( 2 ) ;", ""},
      {"macros off: no value, no expansion", "{$define U:=unita} uses U;",
       "uses U ;",
       W(1,
         "macros are off, so fpc defines U without its value (turn them "
         "on with {$MACRO ON})")},
      {"{$MACROS ON} is no directive of fpc",
       "{$macros on}{$define U:=unita} uses U;", "uses U ;",
       W(1,
         "macros are off, so fpc defines U without its value (turn them "
         "on with {$MACRO ON})")},
      {"macro off again", "{$macro on}{$define X:=1}{$macro off} X", "X", ""},
      {"{$MACRO+}", "{$macro+}{$define X:=1} X", "1", ""},
      {"an empty macro expands to nothing", "{$macro on}{$define E:=} a E b",
       "a b", ""},
      {"a macro in a macro", "{$macro on}{$define A:=B c}{$define B:=1} A",
       "1 c", ""},
      {"a macro naming itself stops 16 deep", "{$macro on}{$define A:=A b} A",
       self_tokens.c_str(),
       W(1, "macro expansion deeper than 16 levels: A is not expanded")},
      {"a keyword is never a macro", "{$macro on}{$define begin:=x} begin",
       "begin",
       W(1,
         "a keyword cannot be a macro: fpc rejects {$DEFINE "
         "begin:=...} and the keyword stays one")},
      {"directives in a macro's body",
       "{$macro on}{$define X:=a {$ifdef FPC} b {$endif} c} X", "a b c", ""},
      {"a redefinition without a value",
       "{$macro on}{$define X:=1}"
       "{$define X} X",
       "X", ""},
      {"system macros have values", "{$macro on} FPC_FULLVERSION", "30202", ""},
      {"an undefined macro", "{$macro on}{$define X:=1}{$undef X} X", "X", ""},
      {"a value in $IF needs macros on", "{$define V:=3}{$if V>2}a{$endif}", "",
       W(1,
         "macros are off, so fpc defines V without its value (turn them "
         "on with {$MACRO ON})") +
           W(1,
             "$IF expression: fpc 3.2.2 reports \"Macro or compile time "
             "variable \"V\" does not have any value\" and takes it as "
             "false: V>2")},
      {"with macros on it holds", "{$macro on}{$define V:=3}{$if V>2}a{$endif}",
       "a", ""},
      {"a compiler value is a string", "{$I %FPCVERSION%} {$I %LINENUM%}",
       "'3.2.2' 1", ""},
  };
  Check(std::begin(cases), std::end(cases), includes, fpc.defines, fpc.dialect);

  TDialect sm = fpc.dialect;
  sm.macros = true;  // -Sm
  EXPECT_EQ(Preprocess("{$define U:=unita} uses U;", includes, fpc.defines, sm)
                .tokens,
            "uses unita ;");
}

TEST(PreprocessorFpcTest, MacrosThatMultiplyAreCut) {
  // A:=A A doubles at each level: 2^16 bodies for one use, unless cut.
  TFakeIncludes includes;
  const TTarget fpc = Fpc();
  TPreprocessed r = Preprocess("{$macro on}{$define A:=A A}\nA A", includes,
                               fpc.defines, fpc.dialect);
  const size_t tokens = std::count(r.tokens.begin(), r.tokens.end(), ' ') + 1;
  EXPECT_LE(tokens, 2u * 2000u);
  EXPECT_NE(r.warnings.find("/src/U.PAS:2: macro expansion of more than 1000 "
                            "macros: A and the rest are not expanded\n"),
            std::string::npos);
}

TEST(PreprocessorFpcTest, MacroTokensStandWhereTheNameStood) {
  TFakeIncludes includes;
  includes.files = {{"M.INC", "\n  {$define M:=x y}"}};
  const TTarget fpc = Fpc();
  TPreprocessor pp("U.PAS", "{$macro on}{$I m}\na M", fpc.defines, fpc.dialect,
                   &includes, nullptr);
  TToken a = pp.Next();
  EXPECT_FALSE(a.from_macro);
  EXPECT_EQ(pp.CurrentPath(), "U.PAS");
  for (const char* text : {"x", "y"}) {
    TToken t = pp.Next();
    EXPECT_EQ(t.text, text);
    EXPECT_TRUE(t.from_macro);
    EXPECT_EQ(t.begin, 20u);
    EXPECT_EQ(t.end, 21u);
    EXPECT_EQ(t.line, 2);
    EXPECT_TRUE(pp.InUnitFile());
    EXPECT_EQ(pp.CurrentPath(), "U.PAS");
  }
  EXPECT_EQ(pp.Next().kind, TTokenKind::kEnd);
}

TEST(PreprocessorFpcTest, CaretCharacters) {
  TFakeIncludes includes;
  const TTarget fpc = Fpc();
  const TCase cases[] = {
      {"a character constant after :=", "c := ^{; x", "c := ^{ ; x", ""},
      {"and a quote", "c := ^'; x", "c := ^' ; x", ""},
      {"runs with strings", "s := 'a'^M#10^{'b';", "s := 'a'^M#10^{'b' ;", ""},
      {"after an identifier it is the pointer", "p^{c}.x := 1", "p ^ . x := 1",
       ""},
      {"after a parenthesis", "f(p)^{c}.x", "f ( p ) ^ . x", ""},
      {"in a type section", "type P = ^{c}T;", "type P = ^ T ;", ""},
      {"in a variable's type", "var x: ^{c}Integer;", "var x : ^ Integer ;",
       ""},
      {"in a case label", "case c of ^{: x; end;", "case c of ^{ : x ; end ;",
       ""},
      {"in code after a type section",
       "type P = ^T; TC = class(TObject) procedure M(c: Char = ^{); end;\n"
       "procedure X; begin c := ^{; end;",
       "type P = ^ T ; TC = class ( TObject ) procedure M ( c : Char = ^{ ) ; "
       "end ; procedure X ; begin c := ^{ ; end ;",
       ""},
      {"a class with a parent and no body",
       "type E = class(Exception); P = ^{c}T;",
       "type E = class ( Exception ) ; P = ^ T ;", ""},
      {"a const", "const C = ^{; var v: ^{c}T;", "const C = ^{ ; var v : ^ T ;",
       ""},
      {"skipped code reads a brace after a caret as a comment",
       "{$ifdef NO} ^{ {$endif} } {$endif} x", "x", ""},
  };
  Check(std::begin(cases), std::end(cases), includes, fpc.defines, fpc.dialect);
}

TEST(PreprocessorFpcTest, SkimmingSeesCaretCharacters) {
  // ReadToEnd skims the code; "^{" must not hide the directive after it.
  TFakeIncludes includes;
  includes.files = {{"X.INC", "{$define SEEN}"}};
  const TTarget fpc = Fpc();
  TPreprocessor pp("U.PAS", "program p; begin c := ^{; {$I x} end.",
                   fpc.defines, fpc.dialect, &includes, nullptr);
  pp.ReadToEnd();
  EXPECT_TRUE(pp.defines().IsDefined("SEEN"));
}

TEST(PreprocessorFpcTest, ConditionalsFpcRejects) {
  TFakeIncludes includes;
  const TTarget fpc = Fpc();
  const TCase cases[] = {
      {"a number is no boolean", "{$IF 2}a{$ENDIF}b", "b",
       W(1,
         "$IF expression: fpc 3.2.2 reports \"Compile time expression: "
         "Wanted Boolean but got Int64 at IF or ELSEIF\" and takes it as "
         "false: 2")},
      {"$ELSEIF after $IFDEF is skipped",
       "{$IFDEF FPC}a{$ELSEIF defined(FPC)}b{$ELSE}c{$ENDIF}", "a b",
       W(1,
         "$ELSEIF after $IFDEF, $IFNDEF or $IFOPT: fpc rejects it and "
         "reads on as if it were not there")},
      {"so an $ELSE still follows the $IFDEF",
       "{$IFDEF NOPE}a{$ELSEIF defined(FPC)}b{$ELSE}c{$ENDIF}", "c",
       W(1,
         "$ELSEIF after $IFDEF, $IFNDEF or $IFOPT: fpc rejects it and "
         "reads on as if it were not there")},
      {"a second $ELSE", "{$IFDEF FPC}a{$ELSE}b{$ELSE}c{$ENDIF}", "a",
       W(1,
         "$ELSE after $ELSE: fpc rejects it and reads on as if it were "
         "not there")},
      {"$ELSEIF after $ELSE",
       "{$IF defined(NOPE)}a{$ELSE}b{$ELSEIF true}c{$ENDIF}", "b c",
       W(1,
         "$ELSEIF after $ELSE: fpc rejects it and reads on as if it were "
         "not there")},
      {"$IFDEF without a name", "{$IFDEF}a{$ENDIF}", "",
       W(1, "$IFDEF without a name: fpc rejects it")},
      {"$IFDEF reads no dots", "{$define A}{$IFDEF A.B}a{$ENDIF}", "a", ""},
      {"macpas's conditionals",
       "{$mode macpas}{$IFC defined FPC}a{$ELIFC true}b{$ELSEC}c{$ENDC}", "a",
       ""},
      {"and only in macpas", "{$IFC false}a{$ENDC}b", "a b", ""},
      {"true decides an or", "{$IF defined(FPC) or declared(X)}a{$ENDIF}", "a",
       ""},
      {"false decides an and", "{$IF false and declared(X)}a{$ELSE}b{$ENDIF}",
       "b", ""},
      {"an unknown that decides", "{$IF declared(X) and defined(FPC)}a{$ENDIF}",
       "",
       W(1,
         "$IF expression cannot be evaluated, taken as false: declared(X) "
         "and defined(FPC)")},
      {"strings compare as fpc compares them",
       "const s = 'abc'; {$IF 'xyz' = 'abc'}y{$ELSE}n{$ENDIF}",
       "const s = 'abc' ; y",
       W(1,
         "$IF compares strings as fpc 3.2.2 does: a quoted string there "
         "stands for the last string constant before the directive, and "
         "a macro's value is upper-cased: 'xyz' = 'abc'")},
      {"the last string may be a character constant",
       "c := ^M; {$IF 'x' = 'y'}y{$ELSE}n{$ENDIF}", "c := ^M ; y",
       W(1,
         "$IF compares strings as fpc 3.2.2 does: a quoted string there "
         "stands for the last string constant before the directive, and "
         "a macro's value is upper-cased: 'x' = 'y'")},
      {"a character is no part of an $IF", "{$IF 'x' = #13}y{$ELSE}n{$ENDIF}",
       "n",
       W(1,
         "$IF expression: fpc 3.2.2 reports \"illegal character \"'#'\" "
         "($23)\" and takes it as false: 'x' = #13")},
      {"a macro's text is upper-cased",
       "{$macro on}{$define N:=abc} x := 'ABC'; {$IF N = 'abc'}y{$ENDIF}",
       "x := 'ABC' ; y",
       W(1,
         "$IF compares strings as fpc 3.2.2 does: a quoted string there "
         "stands for the last string constant before the directive, and "
         "a macro's value is upper-cased: N = 'abc'")},
      {"(*$IF*) meets the closing *)", "(*$IF defined(FPC)*)a{$ENDIF}b", "b",
       W(1,
         "$IF expression: fpc 3.2.2 reports \"Evaluating a conditional "
         "compiling expression\" and takes it as false: defined(FPC)")},
  };
  Check(std::begin(cases), std::end(cases), includes, fpc.defines, fpc.dialect);
}

TEST(PreprocessorFpcTest, SearchPathDirectives) {
  TFakeIncludes includes;
  includes.files = {{"PATHS.INC", "{$UNITPATH fromincl}"}};
  const TTarget fpc = Fpc();
  TPreprocessed r = Preprocess(
      "program p;\n{$UNITPATH a;b}{$INCLUDEPATH  inc }{$I paths}"
      "{$OBJECTPATH o}{$LIBRARYPATH l}{$IFDEF NO}{$UNITPATH no}{$ENDIF}\n"
      "uses x;\n{$UNITPATH late}{$INCLUDEPATH late}",
      includes, fpc.defines, fpc.dialect);
  EXPECT_EQ(includes.paths,
            "unit|U.PAS|a;b\ninclude|U.PAS|inc\nunit|U.PAS|fromincl\n");
  EXPECT_EQ(r.warnings,
            W(4,
              "misplaced global directive $UNITPATH: fpc ignores it "
              "here") +
                W(4,
                  "misplaced global directive $INCLUDEPATH: fpc ignores "
                  "it here"));
  includes.paths.clear();
  r = Preprocess("unit u; interface {$UNITPATH a} uses x; {$UNITPATH b}",
                 includes, fpc.defines, fpc.dialect);
  EXPECT_EQ(includes.paths, "unit|U.PAS|a\n");
  // Delphi has no such directives.
  includes.paths.clear();
  TTarget delphi;
  std::string error;
  ASSERT_TRUE(MakeTarget("delphi-win32", &delphi, &error));
  r = Preprocess("{$UNITPATH a}", includes, delphi.defines, delphi.dialect);
  EXPECT_EQ(includes.paths, "");
  EXPECT_EQ(r.warnings, "");
}

}  // namespace
}  // namespace tarnwick
