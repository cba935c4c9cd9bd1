#include "pascal/modes.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "pascal/keywords.h"
#include "pascal/lexer.h"

namespace tarnwick {

namespace {

// globals.pas: the switches each mode starts from.
constexpr uint64_t kDelphiSwitches =
    Ms(kMsDelphi) | Ms(kMsClass) | Ms(kMsObjPas) | Ms(kMsResult) |
    Ms(kMsStringPChar) | Ms(kMsPointerToProcedure) | Ms(kMsAutoDeref) |
    Ms(kMsTpProcVar) | Ms(kMsInitFinal) | Ms(kMsDefaultAnsiString) |
    Ms(kMsOut) | Ms(kMsDefaultPara) | Ms(kMsDuplicateNames) |
    Ms(kMsHintDirective) | Ms(kMsProperty) | Ms(kMsDefaultInline) |
    Ms(kMsExcept) | Ms(kMsAdvancedRecords) | Ms(kMsArrayOperators);
constexpr uint64_t kFpcSwitches =
    Ms(kMsFpc) | Ms(kMsStringPChar) | Ms(kMsNestedComment) |
    Ms(kMsRepeatForward) | Ms(kMsCVar) | Ms(kMsInitFinal) |
    Ms(kMsHintDirective) | Ms(kMsProperty) | Ms(kMsDefaultInline);
constexpr uint64_t kObjFpcSwitches =
    Ms(kMsObjFpc) | Ms(kMsFpc) | Ms(kMsClass) | Ms(kMsObjPas) | Ms(kMsResult) |
    Ms(kMsStringPChar) | Ms(kMsNestedComment) | Ms(kMsRepeatForward) |
    Ms(kMsCVar) | Ms(kMsInitFinal) | Ms(kMsOut) | Ms(kMsDefaultPara) |
    Ms(kMsHintDirective) | Ms(kMsProperty) | Ms(kMsDefaultInline) |
    Ms(kMsExcept);
constexpr uint64_t kIsoLike = Ms(kMsTpProcVar) | Ms(kMsDuplicateNames) |
                              Ms(kMsNestedProcVars) | Ms(kMsNonLocalGoto) |
                              Ms(kMsIsoUnaryMinus) | Ms(kMsIsoIo) |
                              Ms(kMsIsoProgramParas) | Ms(kMsIsoMod);

struct TMode {
  const char* name;
  uint64_t switches;
};
constexpr TMode kModes[] = {
    {"DEFAULT", kFpcSwitches},
    {"DELPHI", kDelphiSwitches},
    {"DELPHIUNICODE",
     kDelphiSwitches | Ms(kMsSystemCodePage) | Ms(kMsDefaultUnicodeString)},
    {"TP", Ms(kMsTp7) | Ms(kMsTpProcVar) | Ms(kMsDuplicateNames)},
    {"FPC", kFpcSwitches},
    {"OBJFPC", kObjFpcSwitches},
    {"MACPAS", Ms(kMsMac) | Ms(kMsCVar) | Ms(kMsMacProcVar) |
                   Ms(kMsNestedProcVars) | Ms(kMsNonLocalGoto) |
                   Ms(kMsIsoUnaryMinus) | Ms(kMsDefaultInline)},
    {"ISO", Ms(kMsIso) | kIsoLike},
    {"EXTENDEDPASCAL", Ms(kMsExtPas) | kIsoLike},
};

// globtype.pas's modeswitchstr, from CLASS on.
constexpr const char* kSwitchNames[] = {"CLASS",
                                        "OBJPAS",
                                        "RESULT",
                                        "PCHARTOSTRING",
                                        "CVAR",
                                        "NESTEDCOMMENTS",
                                        "CLASSICPROCVARS",
                                        "MACPROCVARS",
                                        "REPEATFORWARD",
                                        "POINTERTOPROCVAR",
                                        "AUTODEREF",
                                        "INITFINAL",
                                        "ANSISTRINGS",
                                        "OUT",
                                        "DEFAULTPARAMETERS",
                                        "HINTDIRECTIVE",
                                        "DUPLICATELOCALS",
                                        "PROPERTIES",
                                        "ALLOWINLINE",
                                        "EXCEPTIONS",
                                        "OBJECTIVEC1",
                                        "OBJECTIVEC2",
                                        "NESTEDPROCVARS",
                                        "NONLOCALGOTO",
                                        "ADVANCEDRECORDS",
                                        "ISOUNARYMINUS",
                                        "SYSTEMCODEPAGE",
                                        "FINALFIELDS",
                                        "UNICODESTRINGS",
                                        "TYPEHELPERS",
                                        "CBLOCKS",
                                        "ISOIO",
                                        "ISOPROGRAMPARAS",
                                        "ISOMOD",
                                        "ARRAYOPERATORS"};

// The mode symbol: the first of these whose switch the mode holds.
struct TModeSymbol {
  TModeSwitch mode;
  const char* symbol;
};
constexpr TModeSymbol kModeSymbols[] = {
    {kMsDelphi, "FPC_DELPHI"}, {kMsTp7, "FPC_TP"},
    {kMsObjFpc, "FPC_OBJFPC"}, {kMsMac, "FPC_MACPAS"},
    {kMsIso, "FPC_ISO"},       {kMsExtPas, "FPC_EXTENDEDPASCAL"}};

const char* ModeSymbol(uint64_t switches) {
  for (const TModeSymbol& m : kModeSymbols)
    if (switches & Ms(m.mode)) return m.symbol;
  return nullptr;
}

// fpc's HandleModeSwitches for the string switches: $H follows
// ANSISTRINGS/UNICODESTRINGS, and UNICODESTRINGS defines two symbols.
void StringSwitches(int changed, TDialect* d, TDefines* defines) {
  const uint64_t strings =
      Ms(kMsDefaultAnsiString) | Ms(kMsDefaultUnicodeString);
  if (changed != 0 && changed != kMsDefaultAnsiString &&
      changed != kMsDefaultUnicodeString)
    return;
  if (d->modeswitches & strings) {
    if (changed == kMsDefaultAnsiString)
      d->modeswitches &= ~Ms(kMsDefaultUnicodeString);
    if (changed == kMsDefaultUnicodeString)
      d->modeswitches &= ~Ms(kMsDefaultAnsiString);
    d->switches['H'] = true;
    if ((d->modeswitches & Ms(kMsDefaultUnicodeString)) && defines) {
      defines->Define("FPC_UNICODESTRINGS");
      defines->Define("UNICODE");
    }
  } else {
    d->switches['H'] = false;
    if (defines) {
      defines->Undefine("FPC_UNICODESTRINGS");
      defines->Undefine("UNICODE");
    }
  }
}

}  // namespace

bool SetCompilerMode(std::string_view mode, TDialect* dialect,
                     TDefines* defines) {
  const std::string name = UpperAscii(mode);
  const TMode* found = nullptr;
  for (const TMode& m : kModes)
    if (name == m.name) found = &m;
  if (found == nullptr) return false;
  const uint64_t old = dialect->modeswitches;
  dialect->modeswitches = found->switches;
  dialect->mode = name == "DEFAULT" ? "FPC" : name;
  dialect->free_pascal = true;
  dialect->nested_comments = HasModeSwitch(*dialect, kMsNestedComment);
  StringSwitches(0, dialect, defines);
  // Enumerations take one byte in delphi and tp, two in macpas: {$Z+}
  // tells the four-byte size.
  const bool packenum4 =
      (found->switches & (Ms(kMsDelphi) | Ms(kMsTp7) | Ms(kMsMac))) == 0;
  dialect->switches['Z'] = packenum4;
  // Strict var-strings ($V+) are turned on for delphi and tp, never off.
  if (found->switches & (Ms(kMsDelphi) | Ms(kMsTp7)))
    dialect->switches['V'] = true;
  if (defines) {
    if (const char* symbol = ModeSymbol(old)) defines->Undefine(symbol);
    if (const char* symbol = ModeSymbol(found->switches))
      defines->Define(symbol);
  }
  return true;
}

bool SetModeSwitch(std::string_view name, bool on, TDialect* dialect,
                   TDefines* defines) {
  const std::string upper = UpperAscii(name);
  for (size_t i = 0; i < std::size(kSwitchNames); ++i) {
    if (upper != kSwitchNames[i]) continue;
    const int sw = kMsClass + static_cast<int>(i);
    // Objective-C and blocks need a Darwin target.
    if (on && (sw == kMsObjectiveC1 || sw == kMsObjectiveC2 || sw == kMsBlocks))
      return false;
    if (on) {
      dialect->modeswitches |= uint64_t{1} << sw;
      if (sw == kMsObjectiveC2) dialect->modeswitches |= Ms(kMsObjectiveC1);
      if (sw == kMsObjectiveC1 || sw == kMsObjectiveC2)
        dialect->modeswitches |= Ms(kMsClass);
    } else {
      dialect->modeswitches &= ~(uint64_t{1} << sw);
      if (sw == kMsObjectiveC2) dialect->modeswitches &= ~Ms(kMsObjectiveC1);
      if ((sw == kMsObjectiveC1 || sw == kMsObjectiveC2) &&
          !(dialect->modeswitches & (Ms(kMsDelphi) | Ms(kMsObjFpc))))
        dialect->modeswitches &= ~Ms(kMsClass);
    }
    StringSwitches(sw, dialect, defines);
    dialect->nested_comments = HasModeSwitch(*dialect, kMsNestedComment);
    return true;
  }
  return false;
}

bool IsKeyword(std::string_view word, uint64_t modeswitches) {
  return KeywordOn(KeywordOf(word), modeswitches);
}

}  // namespace tarnwick
