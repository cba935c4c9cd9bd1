#include "ide/command_line.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(IdeCommandLine, ReadsProjectAndOptions) {
  QString error;
  auto line = ParseCommandLine(
      {"--addin", "/x/lib.so", "--screenshot", "shot.png", "App.dpr"}, &error);
  ASSERT_TRUE(line) << error.toStdString();
  EXPECT_EQ(line->project, "App.dpr");
  EXPECT_EQ(line->addin, "/x/lib.so");
  EXPECT_EQ(line->screenshot, "shot.png");
  EXPECT_FALSE(line->no_addin);
  EXPECT_FALSE(line->version);
  auto version = ParseCommandLine({"--version"}, &error);
  ASSERT_TRUE(version) << error.toStdString();
  EXPECT_TRUE(version->version);
}

TEST(IdeCommandLine, BadUsageSaysWhat) {
  struct Case {
    const char* label;
    QStringList arguments;
    QString error;
  };
  const Case cases[] = {
      {"unknown option", {"--frob"}, "unknown option --frob"},
      {"value missing", {"--addin"}, "--addin needs a value"},
      {"two projects", {"A.dpr", "B.dpr"}, "one project at a time: B.dpr"},
      {"picture without project",
       {"--screenshot", "a.png"},
       "--screenshot needs a PROJECT"},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(ParseCommandLine(c.arguments, &error)) << c.label;
    EXPECT_EQ(error, c.error) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
