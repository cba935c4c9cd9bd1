#include "pascal/targets.h"

#include <gtest/gtest.h>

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

TEST(TargetsTest, UnknownTarget) {
  TTarget target;
  std::string error;
  EXPECT_FALSE(MakeTarget("vax", &target, &error));
  EXPECT_EQ(error,
            "unknown target vax (fpc, fpc-linux-x86_64 or delphi-win32)");
}

}  // namespace
}  // namespace tarnwick
