// Each row is a setup that fpc 3.2.2 was run on ("fpc -vt" for the unit
// path, a program printing {$IFDEF}s for the symbols): the expectations
// are what fpc did.
#include "project/fpc_options.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/mem_file_system.h"
#include "project/fpc_macros.h"

namespace tarnwick {
namespace {

using Strings = std::vector<std::string>;

TCompilerInfo LinuxCompiler() {
  TCompilerInfo info;
  info.fpc = true;
  info.os = "linux";
  info.cpu = "x86_64";
  info.version = "3.2.2";
  info.full_version = "3.2.2+dfsg-20";
  info.subarch = "athlon64";
  info.abi = "default";
  info.compiler_dir = "Z:\\usr\\lib\\fpc\\3.2.2";
  info.symbols = {"LINUX", "UNIX", "FPC", "CPUX86_64"};
  return info;
}

struct TRead {
  TProjectConfig config;
  std::string error;
  std::string warnings;
  std::string config_file;
};

// Reads the options as ReadProjectSettings does for a project in Z:\p:
// the command line collected, fpc.cfg read, then the last pass.
TRead ReadOptions(TMemFileSystem& fs, const Strings& command_line,
                  std::map<std::string, std::string> env = {},
                  TCompilerInfo compiler = LinuxCompiler()) {
  TRead read;
  TMapEnvironment environment;
  environment.variables.insert(env.begin(), env.end());
  TFpcOptions options(
      fs,
      [&](const std::string& path, int line, const std::string& text) {
        read.warnings += path + ":" + std::to_string(line) + ": " + text + "\n";
      },
      compiler, &environment);
  for (const std::string& option : command_line)
    options.Apply(option, TOptionOrigin::kCommandLine, "Z:\\p");
  read.config_file = options.ReadConfigFile("Z:\\p");
  options.Finish(&read.config);
  read.error = options.error();
  return read;
}

Strings Folders(const Strings& names) {
  Strings out;
  for (const std::string& name : names) out.push_back("Z:\\p\\" + name);
  return out;
}

TEST(FpcOptions, SearchPathsCombineAsFpcCombinesThem) {
  struct Case {
    const char* label;
    const char* cfg;
    Strings command_line;
    Strings units;
  } cases[] = {
      // "*": each subfolder with an rtl in front, as listed (x1, x2, x3 here;
      // fpc's own listing was x2, x3, x1 and it gave x1 before x3).
      {"a configuration file's paths go in front of the ones before them; "
       "the command line's keep their order, ahead of all",
       "-Fua\n-Fub;c\n#IFDEF FOO\n-Fuh\n#ENDIF\n-Fuw/*/rtl\n",
       {"-Fud", "-Fue;f", "@more.cfg", "-dFOO"},
       Folders({"d", "e", "f", "g", "w\\x3\\rtl", "w\\x1\\rtl", "h", "b", "c",
                "a"})},
      {"missing folders are dropped",
       "-Fua;nosuch\n-Fugone\n",
       {"-Fuvanished", "-Fub"},
       Folders({"b", "a"})},
      {"a folder named twice keeps its first place on the command line",
       "",
       {"-Fua", "-Fub", "-Fua"},
       Folders({"a", "b"})},
      {"a configuration file moves a folder named again to the front",
       "-Fua\n-Fub\n-Fua\n",
       {},
       Folders({"a", "b"})},
      {"an empty entry is the working folder, taken from the end in a "
       "configuration file",
       "-Fua;\n",
       {"-Fub;"},
       {"Z:\\p\\b", "Z:\\p\\a", "Z:\\p"}},
      {"quoted entries, blanks trimmed",
       "-Fu 'a' ; b \n",
       {},
       Folders({"a", "b"})},
      {"-n: no configuration file", "-Fua\n", {"-n", "-Fub"}, Folders({"b"})},
      {"host paths and macros",
       "-Fu/usr/lib/fpc/$fpcversion/units/$FPCTARGET\n",
       {},
       {"Z:\\usr\\lib\\fpc\\3.2.2\\units\\x86_64-linux"}},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs;
    for (const char* dir : {"a", "b", "c", "d", "e", "f", "g", "h",
                            "w\\x1\\rtl", "w\\x2", "w\\x3\\rtl"}) {
      fs.AddDir(std::string("Z:\\p\\") + dir);
    }
    fs.AddDir("Z:\\usr\\lib\\fpc\\3.2.2\\units\\x86_64-linux");
    fs.AddFile("Z:\\p\\fpc.cfg", c.cfg);
    fs.AddFile("Z:\\p\\more.cfg", "-Fug\n");
    TRead read = ReadOptions(fs, c.command_line);
    EXPECT_EQ(read.error, "") << c.label;
    EXPECT_EQ(read.warnings, "") << c.label;
    EXPECT_EQ(read.config.unit_path, c.units) << c.label;
  }
}

TEST(FpcOptions, TheLaterSettingWinsForSymbolsModeAndMacros) {
  struct Case {
    const char* label;
    const char* cfg;
    Strings command_line;
    Strings defined;  // at the end, LINUX being the only one before
    std::string mode;
    bool macros;
    std::string bar_value = "";
  } cases[] = {
      // fpc printed 21, 11 and 12 for these three.
      {"the command line wins over the configuration file",
       "#IFDEF BAR\n-dSEEN\n#ENDIF\n#UNDEF BAR\n#DEFINE QUX\n",
       {"-dBAR", "-uQUX"},
       {"BAR", "LINUX", "SEEN"},
       "",
       false},
      {"the configuration file's own changes hold",
       "#UNDEF BAR\n#DEFINE QUX\n",
       {"-dBAR"},
       {"BAR", "LINUX", "QUX"},
       "",
       false},
      {"nothing on the command line",
       "#UNDEF BAR\n#DEFINE QUX\n",
       {},
       {"LINUX", "QUX"},
       "",
       false},
      {"a predefined symbol undefined", "", {"-uLinux"}, {}, "", false},
      // fpc wrote "linux-seen" for -uLINUX: it defines its own again
      // before reading fpc.cfg.
      {"fpc.cfg still sees a predefined symbol the command line takes away",
       "#IFDEF LINUX\n-dSEEN\n#ENDIF\n",
       {"-uLINUX"},
       {"SEEN"},
       "",
       false},
      {"#IFNDEF, #ELSE and nesting",
       "#IFNDEF BAR\n#IFDEF LINUX\n-dQUX\n#ELSE\n-dNO\n#ENDIF\n#ELSE\n-dNO\n"
       "#ENDIF\n",
       {},
       {"LINUX", "QUX"},
       "",
       false},
      {"a skipped branch's directives are skipped",
       "#IFDEF NOPE\n#DEFINE BAR\n#INCLUDE nosuch.cfg\n#ENDIF\n",
       {},
       {"LINUX"},
       "",
       false},
      {"mode: the command line's last",
       "-Mobjfpc\n-Sm\n",
       {"-Mdelphi", "-Mtp", "-Sd"},
       {"LINUX"},
       "DELPHI",
       true},
      {"-S2 is objfpc; -Sm- turns macros off again",
       "-Sm\n",
       {"-S2m-"},
       {"LINUX"},
       "OBJFPC",
       false},
      {"linking smartly defines FPC_LINK_SMART",
       "",
       {"-XX"},
       {"FPC_LINK_SMART", "LINUX"},
       "",
       false},
      {"values: -dNAME:=VALUE",
       "",
       {"-dBAR:=3"},
       {"BAR", "LINUX"},
       "",
       false,
       "3"},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs;
    fs.AddFile("Z:\\p\\fpc.cfg", c.cfg);
    TRead read = ReadOptions(fs, c.command_line);
    EXPECT_EQ(read.error, "") << c.label;
    std::map<std::string, std::string> defined = {{"LINUX", ""}};
    for (const TSymbolChange& change : read.config.symbols) {
      if (change.define) {
        defined[change.name] = change.value;
      } else {
        defined.erase(change.name);
      }
    }
    Strings names;
    for (const auto& [name, value] : defined) names.push_back(name);
    EXPECT_EQ(names, c.defined) << c.label;
    EXPECT_EQ(defined.count("BAR") ? defined["BAR"] : "", c.bar_value)
        << c.label;
    EXPECT_EQ(read.config.mode, c.mode) << c.label;
    EXPECT_EQ(read.config.macros, c.macros) << c.label;
  }
}

TEST(FpcOptions, TargetScopesAndSwitches) {
  TMemFileSystem fs;
  fs.AddFile("Z:\\p\\fpc.cfg", "-Tlinux\n-FNSystem;Data\n-Px86_64\n-Cr\n-Sh\n");
  TRead read = ReadOptions(fs, {"-Twin64", "-FNVcl", "-Sh-"});
  EXPECT_EQ(read.error, "");
  // fpc: "Warning: Target is already set to: Win64".
  EXPECT_EQ(read.warnings, "/p/fpc.cfg:1: target is already set to: win64\n");
  EXPECT_EQ(read.config.target_os, "win64");
  EXPECT_EQ(read.config.target_cpu, "x86_64");
  EXPECT_EQ(read.config.unit_scopes, (Strings{"System", "Data", "Vcl"}));
  EXPECT_EQ(read.config.switches,
            (std::map<char, bool>{{'H', false}, {'R', true}}));
  // Without the command line's, the configuration file's first -T counts.
  fs.AddFile("Z:\\p\\fpc.cfg", "-Twin32\n-Tlinux\n");
  read = ReadOptions(fs, {});
  EXPECT_EQ(read.config.target_os, "win32");
}

TEST(FpcOptions, UnitOutputFolder) {
  struct Case {
    const char* label;
    Strings options;
    std::string want;
  } cases[] = {
      {"none", {}, ""},
      {"-FU", {"-FUlib/x86_64-linux"}, "Z:\\p\\lib\\x86_64-linux"},
      {"-FE without -FU", {"-FEbin"}, "Z:\\p\\bin"},
      {"-FU wins over -FE", {"-FUunits", "-FEbin"}, "Z:\\p\\units"},
      {"the later -FU wins", {"-FUa", "-FUb"}, "Z:\\p\\b"},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs;
    const TRead read = ReadOptions(fs, c.options);
    EXPECT_EQ(read.config.unit_output_dir, c.want) << c.label;
  }
}

// The unit lines of Debian's /etc/fpc.cfg, as fpcmkcfg writes them.
constexpr const char* kDebianShape = R"cfg(#
# Config file generated by fpcmkcfg
#
#IFDEF DEBUG
  -gl
  -Crtoi
  #WRITE Compiling Debug Version
#ELSE
  -Xs
#ENDIF
-Sgic
#ifndef VER2
-FM/unicode/
#endif
#ifdef cpui8086
-Fu/usr/lib/x86_64-linux-gnu/fpc/$fpcversion/units/$fpctarget/$fpcsubarch-$fpcmemorymodel
#endif
-Fu/usr/lib/x86_64-linux-gnu/fpc/$fpcversion/units/$fpctarget
-Fu/usr/lib/x86_64-linux-gnu/fpc/$fpcversion/units/$fpctarget/*
-Fu/usr/lib/x86_64-linux-gnu/fpc/$fpcversion/units/$fpctarget/rtl
#IFDEF FPCAPACHE_1_3
-Fu/usr/lib/x86_64-linux-gnu/fpc/$fpcversion/units/$fpctarget/httpd13/
#ELSE
#IFDEF FPCAPACHE_2_0
-Fu/usr/lib/x86_64-linux-gnu/fpc/$fpcversion/units/$fpctarget/httpd20
#ELSE
-Fu/usr/lib/x86_64-linux-gnu/fpc/$fpcversion/units/$fpctarget/httpd22
#ENDIF
#ENDIF
-Fu~/.fppkg/lib/fpc/$fpcversion/units/$FPCTARGET/*
#IFNDEF CPUI386
#IFNDEF CPUAMD64
#DEFINE NEEDCROSSBINUTILS
#ENDIF
#ENDIF
#IFDEF FPC_CROSSCOMPILING
#IFDEF NEEDCROSSBINUTILS
  -XP$FPCTARGET-
#ENDIF
#ENDIF
-viwn
-Fl/usr/lib/$fpctarget-*
#CFGDIR /etc/fpc-$fpcversion.cfg.d/$fpctarget
)cfg";

TEST(FpcOptions, DebiansConfigurationFile) {
  // fpc 3.2.2 on Debian gave httpd22, rtl, then the other folders in the
  // reverse of their listing, then the target's folder.
  struct Case {
    const char* label;
    Strings command_line;
    Strings units;
  } cases[] = {
      {"as installed", {}, {"httpd22", "rtl", "httpd20", "fcl-base", ""}},
      {"-dFPCAPACHE_2_0",
       {"-dFPCAPACHE_2_0"},
       {"httpd20", "rtl", "httpd22", "fcl-base", ""}},
  };
  const std::string units =
      "Z:\\usr\\lib\\x86_64-linux-gnu\\fpc\\3.2.2\\units\\x86_64-linux";
  for (const Case& c : cases) {
    TMemFileSystem fs;
    fs.AddFile("Z:\\etc\\fpc.cfg", kDebianShape);
    for (const char* dir : {"fcl-base", "httpd20", "httpd22", "rtl"})
      fs.AddDir(units + "\\" + dir);
    TRead read = ReadOptions(fs, c.command_line, {{"HOME", "/home/me"}});
    EXPECT_EQ(read.error, "") << c.label;
    EXPECT_EQ(read.warnings, "") << c.label;
    Strings want;
    for (const std::string& name : c.units)
      want.push_back(name.empty() ? units : units + "\\" + name);
    EXPECT_EQ(read.config.unit_path, want) << c.label;
    EXPECT_EQ(read.config.switches.count('R'), 0u) << c.label;
  }
}

TEST(FpcOptions, ConfigurationFileSearchOrder) {
  struct Case {
    const char* label;
    Strings files;
    std::map<std::string, std::string> env;
    Strings command_line;
    std::string want;
  } cases[] = {
      {"the working folder first",
       {"Z:\\p\\fpc.cfg", "Z:\\home\\me\\.fpc.cfg", "Z:\\etc\\fpc.cfg"},
       {{"HOME", "/home/me"}},
       {},
       "Z:\\p\\fpc.cfg"},
      {"then ~/.fpc.cfg",
       {"Z:\\home\\me\\.fpc.cfg", "Z:\\cfgs\\fpc.cfg", "Z:\\etc\\fpc.cfg"},
       {{"HOME", "/home/me"}, {"PPC_CONFIG_PATH", "/cfgs"}},
       {},
       "Z:\\home\\me\\.fpc.cfg"},
      {"then $PPC_CONFIG_PATH",
       {"Z:\\cfgs\\fpc.cfg", "Z:\\usr\\lib\\fpc\\etc\\fpc.cfg",
        "Z:\\etc\\fpc.cfg"},
       {{"PPC_CONFIG_PATH", "/cfgs"}},
       {},
       "Z:\\cfgs\\fpc.cfg"},
      {"else the compiler's ../etc",
       {"Z:\\usr\\lib\\fpc\\etc\\fpc.cfg", "Z:\\etc\\fpc.cfg"},
       {},
       {},
       "Z:\\usr\\lib\\fpc\\etc\\fpc.cfg"},
      {"$PPC_CONFIG_PATH set hides the compiler's folder",
       {"Z:\\usr\\lib\\fpc\\etc\\fpc.cfg", "Z:\\etc\\fpc.cfg"},
       {{"PPC_CONFIG_PATH", "/cfgs"}},
       {},
       "Z:\\etc\\fpc.cfg"},
      {"then /etc/fpc.cfg", {"Z:\\etc\\fpc.cfg"}, {}, {}, "Z:\\etc\\fpc.cfg"},
      {"none", {}, {{"HOME", "/home/me"}}, {}, ""},
      {"-n reads none", {"Z:\\etc\\fpc.cfg"}, {}, {"-n"}, ""},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs;
    fs.AddDir("Z:\\p");
    for (const std::string& file : c.files) fs.AddFile(file, "-dREAD\n");
    TRead read = ReadOptions(fs, c.command_line, c.env);
    EXPECT_EQ(read.config_file, c.want) << c.label;
    EXPECT_EQ(read.config.symbols.size(), c.want.empty() ? 0u : 1u) << c.label;
  }
  // Delphi reads no fpc.cfg.
  TMemFileSystem fs;
  fs.AddFile("Z:\\etc\\fpc.cfg", "-dREAD\n");
  TCompilerInfo delphi;
  EXPECT_EQ(ReadOptions(fs, {}, {}, delphi).config_file, "");
}

TEST(FpcOptions, IncludesCfgDirsMacrosAndTheEnvironment) {
  TMemFileSystem fs;
  fs.AddDir("Z:\\home\\me\\lib");
  fs.AddDir("Z:\\opt\\x86_64-linux\\units");
  fs.AddDir("Z:\\p\\inc");
  fs.AddFile("Z:\\p\\fpc.cfg",
             "#CFGDIR /etc/fpc.d/$fpctarget\n"
             "#INCLUDE extra.cfg\n"
             "#INCLUDE  ~/mine.cfg\n"  // fpc drops one blank only
             "-Fu~/lib\n"
             "-Fu$OPT$/$fpccpu-$FPCOS/units\n"
             "-Fu$NOSUCH$/x;$OPT$\n"
             "-Fi inc\n");
  fs.AddFile("Z:\\etc\\fpc.d\\x86_64-linux\\extra.cfg", "-dEXTRA\n");
  TRead read = ReadOptions(fs, {}, {{"HOME", "/home/me"}, {"OPT", "/opt"}});
  EXPECT_EQ(read.error,
            "/p/fpc.cfg:3: options file cannot be read:  ~/mine.cfg");
  fs.AddFile("Z:\\p\\fpc.cfg",
             "#CFGDIR /etc/fpc.d/$fpctarget\n"
             "#INCLUDE extra.cfg\n"
             "#INCLUDE ~/mine.cfg\n"
             "-Fu~/lib\n"
             "-Fu$OPT$/$fpccpu-$FPCOS/units\n"
             "-Fu$NOSUCH$/x;$OPT$\n"
             "-Fi inc\n");
  fs.AddFile("Z:\\home\\me\\mine.cfg", "-dMINE\n");
  read = ReadOptions(fs, {}, {{"HOME", "/home/me"}, {"OPT", "/opt"}});
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.warnings, "");
  EXPECT_EQ(read.config.unit_path,
            (Strings{"Z:\\opt\\x86_64-linux\\units", "Z:\\home\\me\\lib"}));
  EXPECT_EQ(read.config.include_path, (Strings{"Z:\\p\\inc"}));
  ASSERT_EQ(read.config.symbols.size(), 2u);
  EXPECT_EQ(read.config.symbols[0].name, "EXTRA");
  EXPECT_EQ(read.config.symbols[1].name, "MINE");
  EXPECT_EQ(read.config.read_from,
            (Strings{"/p/fpc.cfg", "/etc/fpc.d/x86_64-linux/extra.cfg",
                     "/home/me/mine.cfg"}));
}

TEST(FpcMacros, ReplacedAsFpcReplacesThem) {
  struct Case {
    const char* text;
    std::string want;
  } cases[] = {
      {"$fpcversion/$FPCVERSION/$FpcTarget", "3.2.2/3.2.2/x86_64-linux"},
      {"$fpcfullversion $fpcos $fpccpu $fpcsubarch $fpcabi $fpcmemorymodel",
       "3.2.2+dfsg-20 linux x86_64 athlon64 default flat"},
      // fpc printed "/root x=$NOSUCH$ /root" for "$HOME$ x=$NOSUCH$ $HOME$".
      {"$HOME$ x=$NOSUCH$ $HOME$", "/home/me x=$NOSUCH$ /home/me"},
      {"x=$NOSUCH$ $HOME$", "x=$NOSUCH$ $HOME$"},
      {"$$ and $", "$$ and $"},
  };
  TMapEnvironment env;
  env.variables = {{"HOME", "/home/me"}, {"LOOP", "x$LOOP$"}};
  for (const Case& c : cases) {
    std::string text = c.text;
    ReplaceFpcMacros(LinuxCompiler(), &env, &text);
    EXPECT_EQ(text, c.want) << c.text;
  }
  // fpc replaces this forever; here the work ends, and says so.
  std::string loop = "$LOOP$";
  EXPECT_FALSE(ReplaceFpcMacros(LinuxCompiler(), &env, &loop));
  EXPECT_LT(loop.size(), 64u * 1024u + 8u);
  std::string plain = "$HOME$";
  EXPECT_TRUE(ReplaceFpcMacros(LinuxCompiler(), &env, &plain));
}

TEST(FpcOptions, MalformedOptionsFilesStopWithFileAndLine) {
  struct Case {
    const char* label;
    const char* cfg;
    std::string error;
  } cases[] = {
      {"#ENDIF without #IFDEF", "-dA\n#ENDIF\n",
       "/p/fpc.cfg:2: #ENDIF without #IFDEF"},
      {"#ELSE without #IFDEF", "\n\n#else\n",
       "/p/fpc.cfg:3: #ELSE without #IFDEF"},
      {"an #IFDEF left open", "#IFDEF A\n#ENDIF\n#IFNDEF B\n#IFDEF C\n#ENDIF\n",
       "/p/fpc.cfg:3: #IFNDEF without #ENDIF"},
      {"an #INCLUDE that is missing", "#INCLUDE gone.cfg\n",
       "/p/fpc.cfg:1: options file cannot be read: gone.cfg"},
      {"an #INCLUDE cycle", "#INCLUDE a.cfg\n",
       "/p/b.cfg:1: options file includes itself: fpc.cfg"},
      {"@ inside an options file", "-dA\r\n@a.cfg\r\n",
       "/p/fpc.cfg:2: nested options files are not supported: @a.cfg"},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs;
    fs.AddFile("Z:\\p\\fpc.cfg", c.cfg);
    fs.AddFile("Z:\\p\\a.cfg", "#INCLUDE b.cfg\n");
    fs.AddFile("Z:\\p\\b.cfg", "#INCLUDE fpc.cfg\n");
    EXPECT_EQ(ReadOptions(fs, {}).error, c.error) << c.label;
  }

  // fpc allows 15 levels of #IFDEF and of files.
  TMemFileSystem fs;
  std::string nested;
  for (int i = 0; i < 15; ++i) nested += "#IFDEF LINUX\n";
  for (int i = 0; i < 15; ++i) nested += "#ENDIF\n";
  fs.AddFile("Z:\\p\\fpc.cfg", nested);
  EXPECT_EQ(ReadOptions(fs, {}).error, "");
  fs.AddFile("Z:\\p\\fpc.cfg", "#IFDEF A\n" + nested);
  EXPECT_EQ(ReadOptions(fs, {}).error,
            "/p/fpc.cfg:16: #IF(N)DEFs nested too deep");
  for (int i = 1; i < 20; ++i) {
    fs.AddFile("Z:\\p\\" + std::to_string(i) + ".cfg",
               "#INCLUDE " + std::to_string(i + 1) + ".cfg\n");
  }
  fs.AddFile("Z:\\p\\fpc.cfg", "#INCLUDE 1.cfg\n");
  EXPECT_EQ(ReadOptions(fs, {}).error,
            "/p/14.cfg:1: options files nested too deep: 15.cfg");
  fs.AddFile("Z:\\p\\fpc.cfg", std::string(2 << 20, '#'));
  EXPECT_EQ(ReadOptions(fs, {}).error, "options file too large: /p/fpc.cfg");
  // The command line's options files are read as the configuration's.
  fs.AddFile("Z:\\p\\fpc.cfg", "");
  EXPECT_EQ(ReadOptions(fs, {"@nosuch.cfg"}).error,
            "options file cannot be read: nosuch.cfg");
}

TEST(FpcOptions, QuestionableLinesAreWarningsAndReadingGoesOn) {
  TMemFileSystem fs;
  fs.AddFile("Z:\\p\\fpc.cfg",
             "; a comment\n"
             "# a comment too\n"
             "Fu/lib\n"
             "-d1x\n"
             "-u\n"
             "-FN\n"
             "-Fu$LOOP$\n"  // fpc never ends this one
             "-dGOOD\n");
  TRead read = ReadOptions(fs, {}, {{"LOOP", "a$LOOP$"}});
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.warnings,
            "/p/fpc.cfg:3: illegal parameter: Fu/lib\n"
            "/p/fpc.cfg:4: malformed parameter: -d1x\n"
            "/p/fpc.cfg:5: argument to \"-u\" is missing\n"
            "/p/fpc.cfg:6: illegal parameter: -FN\n"
            "/p/fpc.cfg:7: macros name themselves, left part replaced: "
            "$LOOP$\n");
  ASSERT_EQ(read.config.symbols.size(), 1u);
  EXPECT_EQ(read.config.symbols[0].name, "GOOD");
}

}  // namespace
}  // namespace tarnwick
