#include "engine/testing/runtime_tree.h"

namespace tarnwick {

std::vector<std::pair<std::string, std::string>> RuntimeTreeFiles() {
  return {
      {"rtl/Makefile.fpc",
       "[target]\n"
       "dirs_linux=linux\n"
       "dirs_win64=win64\n"},
      {"rtl/linux/Makefile.fpc",
       "[target]\n"
       "units=$(SYSTEMUNIT) objpas baseunix sysutils\n"
       "implicitunits=cp1252\n"
       "[compiler]\n"
       "includedir=$(INC) $(PROCINC) $(UNIXINC) $(ARCH)\n"
       "sourcedir=$(INC) $(PROCINC) $(UNIXINC) $(ARCH)\n"
       "[prerules]\n"
       "RTL=..\n"
       "INC=$(RTL)/inc\n"
       "PROCINC=$(RTL)/$(ARCH)\n"
       "UNIXINC=$(RTL)/unix\n"
       "OBJPASDIR=$(RTL)/objpas\n"
       "SYSTEMUNIT=system\n"
       "[rules]\n"
       "$(SYSTEMUNIT)$(PPUEXT) : $(SYSTEMUNIT).pp\n"
       "        $(COMPILER) -Us -Sg -dSYSTEM_RULE $(SYSTEMUNIT).pp\n"
       "objpas$(PPUEXT): $(OBJPASDIR)/objpas.pp\n"
       "        $(COMPILER) -I$(OBJPASDIR) $(OBJPASDIR)/objpas.pp\n"
       "sysutils$(PPUEXT) : $(UNIXINC)/sysutils.pp\n"
       "        $(COMPILER) -Fi$(OBJPASDIR)/sysutils $(UNIXINC)/sysutils.pp\n"},
      {"rtl/win64/Makefile.fpc",
       "[target]\n"
       "units=system buildrtl\n"
       "implicitunits=sysutils\n"
       "[install]\n"
       "buildunit=buildrtl\n"
       "[compiler]\n"
       "includedir=$(INC)\n"
       "sourcedir=$(INC)\n"
       "[prerules]\n"
       "INC=../inc\n"
       "[rules]\n"
       "buildrtl$(PPUEXT) : buildrtl.pp\n"
       "        $(COMPILER) -Fu../win -Fi../objpas/sysutils buildrtl\n"},
      {"rtl/linux/system.pp",
       "unit system;\n"
       "interface\n"
       "{$i systemh.inc}\n"
       "{$ifdef x86_64} type TCpuDefined = longint; {$endif}\n"
       "{$ifdef SYSTEM_RULE} type TSystemRule = longint; {$endif}\n"
       "{$ifdef PROJECT_ONLY} type TProjectOnly = longint; {$endif}\n"
       "implementation\n"
       "end.\n"},
      {"rtl/inc/systemh.inc",
       "{$ifdef FPC_HAS_FEATURE_CLASSES}\n"
       "{$i objpash.inc}\n"
       "{$endif FPC_HAS_FEATURE_CLASSES}\n"},
      {"rtl/inc/objpash.inc",
       "type\n"
       "  TObject = class\n"
       "    procedure Free;\n"
       "  end;\n"},
      {"rtl/objpas/objpas.pp",
       "unit objpas;\n{$mode objfpc}\ninterface\nimplementation\nend.\n"},
      {"rtl/unix/sysutils.pp",
       "unit sysutils;\n"
       "{$mode objfpc}\n"
       "interface\n"
       "{$i sysstrh.inc}\n"
       "{$ifdef PROJECT_ONLY} type TProjectOnly = longint; {$endif}\n"
       "implementation\n"
       "function IntToStr(Value: Longint): string; begin end;\n"
       "end.\n"},
      {"rtl/objpas/sysutils/sysstrh.inc",
       "function IntToStr(Value: Longint): string;\n"},
      {"rtl/unix/baseunix.pp",
       "unit baseunix;\n"
       "interface\n"
       "function FpGetPid: longint;\n"
       "implementation\n"
       "function FpGetPid: longint; begin end;\n"
       "end.\n"},
      {"rtl/inc/cp1252.pp", "unit cp1252;\ninterface\nimplementation\nend.\n"},
      {"rtl/win/sysutils.pp",
       "unit sysutils;\ninterface\n{$i sysstrh.inc}\nimplementation\nend.\n"},
      {"rtl/win64/buildrtl.pp",
       "unit buildrtl;\ninterface\nimplementation\nend.\n"},
      {"packages/fpmkunit/src/fpmkunit.pp",
       "unit fpmkunit;\n"
       "interface\n"
       "const\n"
       "  AllOSes = [Low(TOS)..High(TOS)];\n"
       "  AllUnixOSes = [Linux,FreeBSD,Darwin];\n"
       "  AllWindowsOSes = [Win32,Win64,WinCE];\n"
       "implementation\n"
       "end.\n"},
      {"packages/fcl-base/fpmake.pp",
       "{$ifndef ALLPACKAGES}\n"
       "program fpmake;\n"
       "uses fpmkunit;\n"
       "{$endif ALLPACKAGES}\n"
       "var P: TPackage; T: TTarget;\n"
       "begin\n"
       "  With Installer do\n"
       "    begin\n"
       "    P:=AddPackage('fcl-base');\n"
       "    P.SourcePath.Add('src');\n"
       "    P.SourcePath.Add('src/unix',AllUnixOSes);\n"
       "    P.SourcePath.Add('src/win',AllWindowsOSes);\n"
       "    P.IncludePath.Add('src/inc');\n"
       "    P.Options.Add('-dFCL_OPTION');\n"
       "    T:=P.Targets.AddUnit('contnrs.pp');\n"
       "    T:=P.Targets.AddUnit('unixonly.pp',AllUnixOSes);\n"
       "    T:=P.Targets.AddUnit('Fp'+'Mixed.pp');\n"
       "    end;\n"
       "end.\n"},
      {"packages/fcl-base/src/FpMixed.pp",
       "unit FpMixed;\ninterface\nimplementation\nend.\n"},
      {"packages/fcl-base/src/contnrs.pp",
       "unit contnrs;\n"
       "{$mode objfpc}\n"
       "interface\n"
       "{$i contnrsh.inc}\n"
       "{$ifdef FCL_OPTION} type TFclOption = longint; {$endif}\n"
       "{$ifdef PROJECT_ONLY} type TProjectOnly = longint; {$endif}\n"
       "implementation\n"
       "end.\n"},
      {"packages/fcl-base/src/inc/contnrsh.inc",
       "type TFPList = class(TObject) end;\n"},
      {"packages/fcl-base/src/unix/unixonly.pp",
       "unit unixonly;\ninterface\nimplementation\nend.\n"},
      {"packages/fcl-base/src/win/unixonly.pp",
       "unit unixonly;\ninterface\n{ the wrong one }\nimplementation\nend.\n"},
      {"units/x86_64-linux/rtl/system.ppu", "PPU"},
      {"units/x86_64-linux/rtl/objpas.ppu", "PPU"},
      {"units/x86_64-linux/rtl/sysutils.ppu", "PPU"},
      {"units/x86_64-linux/rtl/baseunix.ppu", "PPU"},
      {"units/x86_64-linux/rtl/cp1252.ppu", "PPU"},
      {"units/x86_64-linux/fcl-base/contnrs.ppu", "PPU"},
      {"units/x86_64-linux/fcl-base/unixonly.ppu", "PPU"},
      {"units/x86_64-linux/mylib/contnrs.ppu", "PPU"},
  };
}

}  // namespace tarnwick
