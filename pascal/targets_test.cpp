#include "pascal/targets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/testing/scoped_env.h"

namespace tarnwick {
namespace {

TEST(TargetsTest, FpcVerboseOutputInOrder) {
  TDefines d;
  ApplyFpcMacroLines(
      "[0.000] Macro defined: LINUX\n"
      "[0.001] interpreting file option \"-dNOTAMACRO\"\n"
      "[0.013] Macro defined: CPUATHLON64\r\n"
      "[0.013] Macro undefined: CPUATHLON64\n"
      "[0.013] Macro FPC_FULLVERSION set to 30202\n"
      "[0.013] Macro defined: FPC",
      &d);
  std::string all;
  for (const auto& [name, value] : d.All())
    all += name + (value.empty() ? "" : "=" + value) + " ";
  EXPECT_EQ(all, "FPC FPC_FULLVERSION=30202 LINUX ");
}

TEST(TargetsTest, BuiltInSets) {
  struct {
    const char* name;
    const char* defined;
    const char* not_defined;
    bool nested_comments;
  } cases[] = {
      {"fpc-linux-x86_64", "CPUX86_64", "WIN32", true},
      {"delphi-win32", "WIN32", "FPC", false},
  };
  for (const auto& c : cases) {
    TTarget target;
    std::string error;
    ASSERT_TRUE(MakeTarget(c.name, &target, &error)) << c.name;
    EXPECT_TRUE(target.defines.IsDefined(c.defined)) << c.name;
    EXPECT_FALSE(target.defines.IsDefined(c.not_defined)) << c.name;
    EXPECT_EQ(target.dialect.nested_comments, c.nested_comments) << c.name;
  }
  TTarget fpc;
  std::string error;
  ASSERT_TRUE(MakeTarget("fpc-linux-x86_64", &fpc, &error));
  EXPECT_EQ(*fpc.defines.Value("FPC_FULLVERSION"), "30202");
}

TEST(TargetsTest, BuiltInSetsFollowTheChosenTarget) {
  struct Case {
    const char* label;
    TTargetChoice choice;
    const char* defined;
    const char* not_defined;
    std::string os, cpu;
    bool warned;
  } cases[] = {
      {"the compiler's own",
       {},
       "LINUX",
       "FPC_CROSSCOMPILING",
       "linux",
       "x86_64",
       false},
      // As "fpc -Twin64 -va" reports it.
      {"win64, as fpc reports it",
       {"Win64", ""},
       "MSWINDOWS",
       "UNIX",
       "win64",
       "x86_64",
       false},
      {"darwin",
       {"darwin", "x86_64"},
       "BSD",
       "LINUX",
       "darwin",
       "x86_64",
       false},
      {"another processor is only close",
       {"linux", "aarch64"},
       "CPUAARCH64",
       "CPUX86_64",
       "linux",
       "aarch64",
       true},
      {"a system without a row",
       {"aros", ""},
       "AROS",
       "LINUX",
       "aros",
       "x86_64",
       true},
  };
  for (const Case& c : cases) {
    TTarget target;
    std::string error, warning;
    ASSERT_TRUE(
        MakeTarget("fpc-linux-x86_64", c.choice, &target, &error, &warning))
        << c.label;
    EXPECT_TRUE(target.defines.IsDefined(c.defined)) << c.label;
    EXPECT_FALSE(target.defines.IsDefined(c.not_defined)) << c.label;
    EXPECT_EQ(target.os, c.os) << c.label;
    EXPECT_EQ(target.cpu, c.cpu) << c.label;
    EXPECT_EQ(!warning.empty(), c.warned) << c.label << ": " << warning;
    EXPECT_EQ(target.version, "3.2.2") << c.label;
    EXPECT_TRUE(target.late_symbols.count("FPC_VERSION")) << c.label;
    EXPECT_FALSE(target.late_symbols.count("FPC")) << c.label;
  }
  TTarget delphi;
  std::string error, warning;
  ASSERT_TRUE(
      MakeTarget("delphi-win32", {"linux", "arm"}, &delphi, &error, &warning));
  EXPECT_EQ(delphi.os, "win32");
  EXPECT_FALSE(delphi.IsFreePascal());
}

TEST(TargetsTest, FeaturesAreDefinedAsOnceSystemIsLoaded) {
  struct Case {
    const char* label;
    TTargetChoice choice;
    const char* defined;
    const char* not_defined;
  } cases[] = {
      {"every feature on linux", {}, "FPC_HAS_FEATURE_CLASSES", ""},
      {"the last one too", {}, "FPC_HAS_FEATURE_UNICODESTRINGS", ""},
      {"msdos has no threads",
       {"msdos", "i8086"},
       "FPC_HAS_FEATURE_CLASSES",
       "FPC_HAS_FEATURE_THREADING"},
  };
  for (const Case& c : cases) {
    TTarget target;
    std::string error, warning;
    ASSERT_TRUE(
        MakeTarget("fpc-linux-x86_64", c.choice, &target, &error, &warning))
        << c.label;
    EXPECT_TRUE(target.defines.IsDefined(c.defined)) << c.label;
    // fpc defines them after its options: -u does not take them away.
    EXPECT_TRUE(target.late_symbols.count(c.defined)) << c.label;
    if (*c.not_defined != '\0') {
      EXPECT_FALSE(target.defines.IsDefined(c.not_defined)) << c.label;
    }
  }
  TTarget delphi;
  std::string error;
  ASSERT_TRUE(MakeTarget("delphi-win32", &delphi, &error));
  EXPECT_FALSE(delphi.defines.IsDefined("FPC_HAS_FEATURE_CLASSES"));
}

TEST(TargetsTest, UnknownTarget) {
  TTarget target;
  std::string error;
  EXPECT_FALSE(MakeTarget("vax", &target, &error));
  EXPECT_EQ(error,
            "unknown target vax (fpc, fpc-linux-x86_64 or delphi-win32)");
}

}  // namespace
}  // namespace tarnwick

namespace tarnwick {
namespace {

// A stand-in fpc on the PATH that counts its runs; the answer is cached
// until the compiler's stamp changes.
TEST(TargetsTest, InstalledFpcIsAskedOnceUntilItChanges) {
  char pattern[] = "/tmp/tarnwick_fpc_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  const std::filesystem::path fpc = dir / "fpc";
  auto write_fpc = [&](const std::string& macro) {
    std::ofstream(fpc) << "#!/bin/sh\necho run >> '" << (dir / "runs").string()
                       << "'\necho '[0.0] Macro defined: FPC'\n"
                       << "echo '[0.0] Macro defined: " << macro << "'\n";
    std::filesystem::permissions(fpc, std::filesystem::perms::owner_all);
  };
  auto runs = [&] {
    std::ifstream in(dir / "runs");
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  };
  write_fpc("FIRST");
  TScopedEnv path("PATH", dir.c_str());
  TScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").c_str());
  TTarget target;
  std::string error;
  ASSERT_TRUE(MakeTarget("", &target, &error)) << error;
  EXPECT_EQ(target.name, "fpc");
  EXPECT_TRUE(target.defines.IsDefined("FIRST"));
  ASSERT_TRUE(MakeTarget("fpc", &target, &error)) << error;
  EXPECT_TRUE(target.defines.IsDefined("FIRST"));
  EXPECT_EQ(runs(), 1);

  write_fpc("SECOND_ANSWER");  // another size: another stamp
  ASSERT_TRUE(MakeTarget("fpc", &target, &error)) << error;
  EXPECT_TRUE(target.defines.IsDefined("SECOND_ANSWER"));
  EXPECT_FALSE(target.defines.IsDefined("FIRST"));
  EXPECT_EQ(runs(), 2);

  // A mode from the compiler's configuration shows in its macros.
  write_fpc("FPC_OBJFPC");
  ASSERT_TRUE(MakeTarget("fpc", &target, &error)) << error;
  EXPECT_EQ(target.dialect.mode, "OBJFPC");
  EXPECT_TRUE(target.dialect.nested_comments);

  // Each target is asked once, with no configuration file, and the values
  // of its macros come along.
  std::ofstream(fpc) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '"
                     << (dir / "runs").string() << "'\n"
                     << "echo '[0.0] Macro defined: FPC'\n"
                     << "echo '[0.0] Macro defined: WIN64'\n"
                     << "echo '[0.0] Macro defined: AGAIN'\n"
                     << "echo 'tarnwick-target os=win64'\n"
                     << "echo 'tarnwick-target cpu=x86_64'\n"
                     << "echo 'tarnwick-target fullversion=3.2.2+dfsg-20'\n"
                     << "echo '[0.0] Macro defined: ENDIAN_LITTLE'\n"
                     << "echo '[0.0] Macro undefined: AGAIN'\n"
                     << "echo '[0.0] Macro defined: AGAIN'\n"
                     << "echo '[0.0] Macro defined: GONE'\n"
                     << "echo '[0.0] Macro undefined: GONE'\n"
                     << "echo '[0.0] Using executable path: /opt/fpc/bin/'\n";
  std::string warning;
  ASSERT_TRUE(MakeTarget("fpc", {"win64", ""}, &target, &error, &warning));
  ASSERT_TRUE(MakeTarget("", {"WIN64", ""}, &target, &error, &warning));
  EXPECT_EQ(warning, "");
  EXPECT_TRUE(target.defines.IsDefined("WIN64"));
  EXPECT_EQ(target.os, "win64");
  EXPECT_EQ(target.full_version, "3.2.2+dfsg-20");
  EXPECT_EQ(target.compiler_folder, "/opt/fpc/bin");
  // Late: defined after the probe's lines and not before them.
  EXPECT_EQ(target.late_symbols, std::set<std::string>{"ENDIAN_LITTLE"});
  EXPECT_TRUE(target.defines.IsDefined("AGAIN"));
  EXPECT_FALSE(target.defines.IsDefined("GONE"));
  EXPECT_EQ(runs(), 4);
  {
    std::ifstream in(dir / "runs");
    std::string last;
    for (std::string line; std::getline(in, line);) last = line;
    EXPECT_EQ(last.substr(0, 16), "-n -va -Twin64 @") << last;
  }

  // A compiler that reports nothing is an error when asked for by name,
  // and the built-in set otherwise; for a chosen target, with a warning.
  std::ofstream(fpc) << "#!/bin/sh\nexit 1\n";
  ASSERT_FALSE(MakeTarget("fpc", &target, &error));
  EXPECT_EQ(error, "fpc did not report its macros");
  ASSERT_TRUE(MakeTarget("", &target, &error));
  EXPECT_EQ(target.name, "fpc-linux-x86_64");
  ASSERT_TRUE(MakeTarget("fpc", {"", "arm"}, &target, &error, &warning));
  EXPECT_EQ(target.name, "fpc-linux-x86_64");
  EXPECT_EQ(warning,
            "fpc cannot be asked for the target of -Parm; built-in symbols "
            "stand in");
  EXPECT_TRUE(target.defines.IsDefined("CPUARM"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tarnwick
