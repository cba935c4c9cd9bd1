#include "project/fpc_makefile.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Shaped like rtl/linux/Makefile.fpc: per-processor variables, explicit
// rules with their own options, and units built by make's pattern rule.
const char kRtlMakefile[] =
    "#\n"
    "#   Makefile.fpc for a runtime library\n"
    "#\n"
    "[target]\n"
    "units=$(SYSTEMUNIT) objpas \\\n"
    "      sysutils $(CPU_UNITS) # trailing comment\n"
    "units_linux=linuxonly\n"
    "units_win64=winonly\n"
    "implicitunits=cp1252\n"
    "\n"
    "[compiler]\n"
    "includedir=$(INC) $(PROCINC) $(UNIXINC) $(ARCH)\n"
    "sourcedir=$(INC) $(PROCINC) $(UNIXINC) $(ARCH) $(COMMON)\n"
    "unitdir=$(EXTRA)\n"
    "\n"
    "[prerules]\n"
    "RTL=..\n"
    "INC=$(RTL)/inc\n"
    "PROCINC=$(RTL)/$(ARCH)\n"
    "UNIXINC=$(RTL)/unix\n"
    "CPU_UNITS=\n"
    "ifeq ($(ARCH),i386)\n"
    "CPU_UNITS=x86 mmx\n"
    "else ifeq ($(ARCH),x86_64)\n"
    "CPU_UNITS=x86 cpu\n"
    "else\n"
    "CPU_UNITS=none\n"
    "endif\n"
    "ifneq ($(findstring $(ARCH),x86_64 i386),)\n"
    "override FPCOPT+=-dHAS_X86\n"
    "endif\n"
    "ifdef NOSUCHVARIABLE\n"
    "override FPCOPT+=-dNEVER\n"
    "endif\n"
    "SYSTEMUNIT=system\n"
    "OBJPASDIR=$(RTL)/objpas\n"
    "\n"
    "[rules]\n"
    "include $(INC)/makefile.inc\n"
    "$(SYSTEMUNIT)$(PPUEXT) : $(SYSTEMUNIT).pp $(SYSDEPS)\n"
    "        $(COMPILER) $(FPC_SYSTEM_OPT) -Us -Sg $(SYSTEMUNIT).pp\n"
    "\n"
    "objpas$(PPUEXT): $(OBJPASDIR)/objpas.pp $(INC)/except.inc\n"
    "        $(COMPILER) -I$(OBJPASDIR) $(OBJPASDIR)/objpas.pp\n"
    "\n"
    "sysutils$(PPUEXT) : $(UNIXINC)/sysutils.pp \\\n"
    "                    $(wildcard $(OBJPASDIR)/sysutils/*.inc)\n"
    "\t$(COMPILER) -Fi$(OBJPASDIR)/sysutils $(UNIXINC)/sysutils.pp\n"
    "ifneq ($(findstring $(ARCH),x86_64 i386),)\n"
    "cpu$(PPUEXT) : $(PROCINC)/cpu.pp\n"
    "\t$(COMPILER) -dX86CPU $(PROCINC)/cpu.pp\n"
    "else\n"
    "cpu$(PPUEXT) : $(PROCINC)/cpu.pp\n"
    "\t$(COMPILER) $(PROCINC)/cpu.pp\n"
    "endif\n"
    "prt0$(OEXT) : $(ARCH)/prt0.as\n"
    "\t$(AS) -o prt0$(OEXT) $(ARCH)/prt0.as\n"
    "buildrtl$(PPUEXT) : buildrtl.pp\n"
    "\t$(COMPILER) -Fu$(INC) -I$(OBJPASDIR) buildrtl $(REDIR)\n";

TEST(FpcMakefile, ReadsWhatEachUnitIsBuiltWith) {
  struct Case {
    const char* label;
    const char* cpu;
    std::vector<std::string> units;
    std::vector<std::string> common;
  } cases[] = {
      {"x86_64",
       "x86_64",
       {"system", "objpas", "sysutils", "x86", "cpu", "linuxonly"},
       {"-dHAS_X86", "-Fi../inc", "-Fi../x86_64", "-Fi../unix", "-Fix86_64",
        "-dx86_64"}},
      {"i386",
       "i386",
       {"system", "objpas", "sysutils", "x86", "mmx", "linuxonly"},
       {"-dHAS_X86", "-Fi../inc", "-Fi../i386", "-Fi../unix", "-Fii386",
        "-di386"}},
      {"else branch",
       "aarch64",
       {"system", "objpas", "sysutils", "none", "linuxonly"},
       {"-Fi../inc", "-Fi../aarch64", "-Fi../unix", "-Fiaarch64", "-daarch64"}},
  };
  for (const Case& c : cases) {
    const TFpcMakefile make(kRtlMakefile, {"linux", c.cpu, "3.2.2"});
    EXPECT_EQ(make.Words("target", "units"), c.units) << c.label;
    EXPECT_EQ(make.CommonOptions(), c.common) << c.label;
  }
}

TEST(FpcMakefile, ExplicitRulesGiveSourceAndOptions) {
  const TFpcMakefile make(kRtlMakefile, {"linux", "x86_64", "3.2.2"});
  struct Case {
    const char* unit;
    const char* source;  // nullptr: no rule
    std::vector<std::string> options;
  } cases[] = {
      {"SYSTEM", "system.pp", {"-Us", "-Sg"}},
      {"objpas", "../objpas/objpas.pp", {"-I../objpas"}},
      {"SysUtils", "../unix/sysutils.pp", {"-Fi../objpas/sysutils"}},
      {"cpu", "../x86_64/cpu.pp", {"-dX86CPU"}},
      {"buildrtl", "buildrtl", {"-Fu../inc", "-I../objpas"}},
      {"prt0", nullptr, {}},
      {"cp1252", nullptr, {}},
  };
  for (const Case& c : cases) {
    const TMakeRule* rule = make.RuleFor(c.unit);
    if (c.source == nullptr) {
      EXPECT_EQ(rule, nullptr) << c.unit;
      continue;
    }
    ASSERT_NE(rule, nullptr) << c.unit;
    EXPECT_EQ(rule->source, c.source) << c.unit;
    EXPECT_EQ(rule->options, c.options) << c.unit;
  }
  EXPECT_EQ(
      make.SourceFolders(),
      (std::vector<std::string>{"../inc", "../x86_64", "../unix", "x86_64",
                                "../inc", "../x86_64", "../unix", "x86_64"}));
}

TEST(FpcMakefile, MalformedMakeCodeCostsNothing) {
  const char* texts[] = {
      "[prerules]\nA=$(A) $(A)\nB=$(B\n[target]\nunits=$(A) $(B) ok\n",
      "[prerules]\nifeq ($(X)\nendif\nendif\nelse\n[target]\nunits=ok\n",
      "[rules]\nx$(PPUEXT) : \n\t$(COMPILER)\n[target]\nunits=ok\n",
      "units=no section\n[target]\nunits=ok\n[rules\n",
  };
  for (const char* text : texts) {
    const TFpcMakefile make(text, {"linux", "x86_64", "3.2.2"});
    EXPECT_EQ(make.Words("target", "units").back(), "ok") << text;
  }
}

}  // namespace
}  // namespace tarnwick
