/*
 * Tests the fpmake reader against scripts shaped like real ones. Constants read from an
 * fpmkunit-like text feed ReadFpMakeScript for several targets, and each resulting package's
 * paths, options and units are compared in order. UnitInterfaceOf must cut at the word
 * "implementation" only outside comments and strings. Broken scripts must yield at most one
 * package without failing. FpMakeMayName must admit the stem of every unit the reader finds, yet
 * reject a name that appears only in comments or identifiers.
 */
#include "project/fpmake_script.h"

#include <gtest/gtest.h>

#include <cctype>

namespace tarnwick {
namespace {

// Shaped like fpmkunit.pp's own declarations.
const char kFpmkunit[] =
    "const\n"
    "  AllOSes = [Low(TOS)..High(TOS)];\n"
    "  AllCPUs = [Low(TCPU)..High(TCPU)];\n"
    "  AllUnixOSes  = [Linux,FreeBSD,Darwin,QNX];\n"
    "  AllWindowsOSes  = [Win32,Win64,WinCE];\n"
    "  AllImportLibraryOSes = AllWindowsOSes + [os2];\n";

// Shaped like packages/rtl-objpas/fpmake.pp.
const char kScript[] =
    "{$ifndef ALLPACKAGES}\n"
    "{$mode objfpc}{$H+}\n"
    "program fpmake;\n"
    "uses fpmkunit;\n"
    "{$endif ALLPACKAGES}\n"
    "procedure add_pkg(const ADirectory: string);\n"
    "Const\n"
    "  UnixLikes = AllUnixOSes -[QNX]; // qnx never was active\n"
    "  StrOSes  = [win32,win64]+UnixLikes;\n"
    "Var\n"
    "  P : TPackage;\n"
    "  T : TTarget;\n"
    "begin\n"
    "  With Installer do\n"
    "    begin\n"
    "    P:=AddPackage('rtl-objpas');\n"
    "    P.Directory:=ADirectory;\n"
    "    P.SourcePath.Add('src/inc');\n"
    "    P.SourcePath.Add('src/$(OS)');\n"
    "    P.SourcePath.Add('src/win',[win32,win64]);\n"
    "    P.SourcePath.Add('src/' + 'unix', AllUnixOSes);\n"
    "    P.SourcePath.Add(ADirectory+'computed');\n"
    "    P.IncludePath.Add('src/$(CPU)');\n"
    "    P.IncludePath.Add('src/x86', [i386, x86_64], AllOSes);\n"
    "    P.Options.Add('-S2h');\n"
    "    T:=P.Targets.AddUnit('strutils.pp',StrOSes);\n"
    "      T.IncludePath.Add('src/strings');\n"
    "      T.Options.Add('-dSTRUTILS');\n"
    "    T:=P.Targets.AddUnit('winonly.pp',AllWindowsOSes);\n"
    "      T.IncludePath.Add('src/winonly');\n"
    "    T:=P.Targets.AddUnit('src/sub/deep.pp',[i386],[linux]);\n"
    "    T:=P.Targets.AddUnit('qnxonly.pp',UnixLikes*[qnx]);\n"
    "    with P.Targets.AddUnit('system.uitypes.pp') do ;\n"
    "    T:=P.Targets.AddUnit('it''s.pp', SomeFunction(x));\n"
    "  end\n"
    "end;\n";

// The unit files in the order the package holds them, so that a case can compare them with a plain
// vector.
std::vector<std::string> Files(const TFpMakePackage& p) {
  std::vector<std::string> files;
  for (const TFpMakeUnit& u : p.units) files.push_back(u.file);
  return files;
}

TEST(FpMakeScript, ReadsWhatEachTargetBuilds) {
  TFpMakeConstants known;
  ReadFpMakeConstants(kFpmkunit, &known);
  // How the expected lists follow from the sets, taking qnx as an example. UnixLikes is
  // AllUnixOSes - [QNX], so strutils.pp (StrOSes) drops out. 'src/' + 'unix' keeps qnx through
  // AllUnixOSes. qnxonly.pp (UnixLikes*[qnx]) is empty for every target. it's.pp, guarded by
  // SomeFunction(x), holds every target. src/x86 needs i386 or x86_64, so arm lacks it.
  // ADirectory+'computed' never appears at all.
  struct Case {
    const char* label;
    const char* os;
    const char* cpu;
    std::vector<std::string> sources;
    std::vector<std::string> includes;
    std::vector<std::string> units;
  } cases[] = {
      {"linux x86_64",
       "linux",
       "x86_64",
       {"src/inc", "src/linux", "src/unix"},
       {"src/x86_64", "src/x86"},
       {"strutils.pp", "system.uitypes.pp", "it's.pp"}},
      {"linux i386",
       "linux",
       "i386",
       {"src/inc", "src/linux", "src/unix"},
       {"src/i386", "src/x86"},
       {"strutils.pp", "src/sub/deep.pp", "system.uitypes.pp", "it's.pp"}},
      {"win64",
       "win64",
       "x86_64",
       {"src/inc", "src/win64", "src/win"},
       {"src/x86_64", "src/x86"},
       {"strutils.pp", "winonly.pp", "system.uitypes.pp", "it's.pp"}},
      {"qnx, not among UnixLikes",
       "qnx",
       "arm",
       {"src/inc", "src/qnx", "src/unix"},
       {"src/arm"},
       {"system.uitypes.pp", "it's.pp"}},
  };
  for (const Case& c : cases) {
    const std::vector<TFpMakePackage> packages =
        ReadFpMakeScript(kScript, c.os, c.cpu, known);
    // kScript calls AddPackage once, so every target gets exactly one package.
    ASSERT_EQ(packages.size(), 1u) << c.label;
    const TFpMakePackage& p = packages[0];
    EXPECT_EQ(p.name, "rtl-objpas") << c.label;
    EXPECT_EQ(p.source_path, c.sources) << c.label;
    EXPECT_EQ(p.include_path, c.includes) << c.label;
    // P.Options.Add has no sets, so every target gets the same package options.
    EXPECT_EQ(p.options, std::vector<std::string>{"-S2h"}) << c.label;
    EXPECT_EQ(Files(p), c.units) << c.label;
  }
}

TEST(FpMakeScript, ATargetKeepsItsOwnPathsAndOptions) {
  TFpMakeConstants known;
  ReadFpMakeConstants(kFpmkunit, &known);
  const std::vector<TFpMakePackage> packages =
      ReadFpMakeScript(kScript, "linux", "x86_64", known);
  ASSERT_EQ(packages.size(), 1u);
  // On linux x86_64 strutils.pp is the first unit, so units[0] is the one carrying the
  // T.IncludePath and T.Options calls that follow its AddUnit.
  ASSERT_FALSE(packages[0].units.empty());
  const TFpMakeUnit& strutils = packages[0].units[0];
  EXPECT_EQ(strutils.include_path, std::vector<std::string>{"src/strings"});
  EXPECT_EQ(strutils.options, std::vector<std::string>{"-dSTRUTILS"});
  // winonly's path does not land on the unit before it.
  for (const TFpMakeUnit& u : packages[0].units)
    EXPECT_NE(u.include_path, std::vector<std::string>{"src/winonly"});
}

// The word counts in any case, but not inside {}, (* *) or // comments, not in a string, and not
// as part of a longer word such as "implementations". A null interface stands for the whole text:
// an unterminated string and an empty text both give everything.
TEST(FpMakeScript, AUnitsInterfaceEndsAtTheWordImplementation) {
  const struct {
    const char* text;
    const char* interface;
  } cases[] = {
      {"unit F; interface const A = [x]; implementation const B = [y]; end.",
       "unit F; interface const A = [x]; "},
      {"unit F; Interface\n{ implementation } // implementation\n"
       "(* implementation *) const S = 'implementation';\n"
       "IMPLEMENTATION end.",
       "unit F; Interface\n{ implementation } // implementation\n"
       "(* implementation *) const S = 'implementation';\n"},
      {"unit F; interface const implementations = [x]; end.",
       "unit F; interface const implementations = [x]; end."},
      {"unit F; interface const S = 'unterminated", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const std::string_view want = c.interface ? c.interface : c.text;
    EXPECT_EQ(UnitInterfaceOf(c.text), want) << c.text;
  }
  // What fpmkunit keeps to itself is no script's constant.
  TFpMakeConstants known;
  // Only the interface part goes to ReadFpMakeConstants, so B, declared after "implementation",
  // must not become a constant.
  ReadFpMakeConstants(UnitInterfaceOf("interface const A = [x];\n"
                                      "implementation const B = [y];\n"),
                      &known);
  EXPECT_EQ(known.count("A"), 1u);
  EXPECT_EQ(known.count("B"), 0u);
}

// Each text stops in the middle of a call, a set, a comment or a string. Reading must end without
// fault and give no more than the one package the text could name.
TEST(FpMakeScript, BrokenScriptsGiveWhatTheyCan) {
  const char* texts[] = {
      "",
      "P:=AddPackage(",
      "P:=AddPackage('x'); P.SourcePath.Add(",
      "P:=AddPackage('x'); T:=P.Targets.AddUnit('a.pp', [linux",
      "{ unterminated comment P:=AddPackage('x');",
      "P:=AddPackage('x'); P.SourcePath.Add('unterminated",
      "X = [a, b..; Y = X + ((((; P:=AddPackage('x');",
  };
  for (const char* text : texts) {
    TFpMakeConstants known;
    ReadFpMakeConstants(text, &known);
    const auto packages = ReadFpMakeScript(text, "linux", "x86_64", known);
    EXPECT_LE(packages.size(), 1u) << text;
  }
}

// A stem found only in a comment or in a uses clause is no literal, so it is not named. A '+'
// after a literal, even across a comment, counts as building, as do Dir + 'x.pp' and $(OS). A '+'
// inside a directive or between non-strings does not. An unterminated literal names nothing.
TEST(FpMakeScript, AScriptMayNameOnlyTheUnitsItSpellsOrBuilds) {
  struct Case {
    const char* text;
    const char* stem;
    bool may;
  } cases[] = {
      {"T:=P.Targets.AddUnit('contnrs.pp');", "contnrs", true},
      {"T:=P.Targets.AddUnit('src/ConTnrs.pp');", "contnrs", true},
      {"T:=P.Targets.AddUnit('other.pp');", "contnrs", false},
      {"{ contnrs } // contnrs\n(* contnrs *) AddUnit('other.pp');", "contnrs",
       false},
      {"uses contnrs; begin AddUnit('other.pp'); end.", "contnrs", false},
      {"{$mode objfpc}{$H+} AddUnit('other.pp' + Suffix);", "contnrs", true},
      {"{$H+} X := Y + 1; AddUnit('other.pp');", "contnrs", false},
      {"AddUnit('con'+'tnrs.pp');", "contnrs", true},
      {"AddUnit('con' { joined } +\n  'tnrs.pp');", "contnrs", true},
      {"AddUnit(Dir + 'x.pp');", "contnrs", true},
      {"AddUnit('src/$(OS)/x.pp');", "contnrs", true},
      {"AddUnit('unterminated", "contnrs", false},
      {"", "contnrs", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FpMakeMayName(c.text, c.stem), c.may) << c.text;
}

// Every unit found for any of three systems is reduced to its stem, lower case, and the filter
// must admit it for the same script.
TEST(FpMakeScript, EveryUnitTheReaderFindsTheFilterAdmits) {
  // One script that builds names from parts, and one that only spells
  // them, so that the filter must find each unit's name.
  const std::string plain =
      "P:=AddPackage('plain');\n"
      "T:=P.Targets.AddUnit('Mixed.Case.pp');\n"
      "T:=P.Targets.AddUnit('src/sub/deep.pp', [linux]);\n"
      "T:=P.Targets.AddUnit('it''s.pp');\n"
      "T:=P.Targets.AddUnit('nodot');\n";
  TFpMakeConstants known;
  ReadFpMakeConstants(kFpmkunit, &known);
  for (const std::string& text : {std::string(kScript), plain}) {
    for (const char* os : {"linux", "win64", "qnx"}) {
      for (const TFpMakePackage& p :
           ReadFpMakeScript(text, os, "i386", known)) {
        for (const TFpMakeUnit& u : p.units) {
          // With no '/', find_last_of gives npos and npos + 1 wraps to 0, so the whole name is
          // kept.
          std::string stem = u.file.substr(u.file.find_last_of('/') + 1);
          // For "nodot", rfind gives npos and substr(0, npos) keeps the whole name. For "it''s.pp"
          // the reader gives "it's.pp", so the stem is "it's".
          stem = stem.substr(0, stem.rfind('.'));
          for (char& ch : stem) ch = static_cast<char>(std::tolower(ch));
          EXPECT_TRUE(FpMakeMayName(text, stem)) << u.file;
        }
      }
    }
  }
  // plain spells no "other" and builds no strings, so the filter must refuse it.
  EXPECT_FALSE(FpMakeMayName(plain, "other"));
}

}  // namespace
}  // namespace tarnwick
