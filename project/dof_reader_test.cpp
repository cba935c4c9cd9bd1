#include "project/dof_reader.h"

#include <gtest/gtest.h>

#include "platform/mem_file_system.h"

namespace tarnwick {
namespace {

TEST(DofReader, SearchPathAsTheCompilersReadIt) {
  struct Case {
    const char* label;
    const char* dof;  // nullptr: no .DOF
    std::vector<std::string> want;
    const char* warnings;
  } cases[] = {
      {"entries trimmed, relative ones from the project folder",
       "[Directories]\nSearchPath= lib ; ..\\other;;C:\\abs\n",
       {"Z:\\p\\lib", "Z:\\other", "C:\\abs"},
       ""},
      {"blanks inside a name kept",
       "[Directories]\nSearchPath=my lib\n",
       {"Z:\\p\\my lib"},
       ""},
      {"no key", "[Directories]\nOther=x\n", {}, ""},
      {"no file", nullptr, {}, ""},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs;
    fs.AddFile("Z:\\p\\App.dpr", "program App; end.");
    if (c.dof != nullptr) fs.AddFile("Z:\\p\\App.DOF", c.dof);
    TProjectConfig config;
    std::string warnings;
    bool found = ReadDofConfig(
        fs, "Z:\\p\\App.dpr", &config,
        [&](const std::string& p, int line, const std::string& t) {
          warnings += p + ":" + std::to_string(line) + ": " + t + "\n";
        });
    EXPECT_EQ(found, c.dof != nullptr) << c.label;
    EXPECT_EQ(config.unit_path, c.want) << c.label;
    EXPECT_EQ(config.include_path, c.want) << c.label;
    EXPECT_EQ(warnings, c.warnings) << c.label;
  }
}

TEST(DofReader, AnUnreadableFileIsAWarning) {
  TMemFileSystem fs;
  fs.AddUnreadableFile("Z:\\p\\App.DOF");
  TProjectConfig config;
  std::string warnings;
  EXPECT_TRUE(ReadDofConfig(
      fs, "Z:\\p\\App.dpr", &config,
      [&](const std::string& p, int line, const std::string& t) {
        warnings += p + ":" + std::to_string(line) + ": " + t + "\n";
      }));
  EXPECT_EQ(warnings, "/p/App.DOF:1: options file cannot be read\n");
}

TEST(DofReader, TheOptionsFileSharesTheNameUpToItsFirstDot) {
  EXPECT_EQ(DofFileOf("Z:\\p\\App.main.dpr"), "Z:\\p\\App.DOF");
  EXPECT_EQ(DofFileOf("C:\\App.dpr"), "C:\\App.DOF");
  EXPECT_EQ(DofFileOf("App.dpr"), "");
}

}  // namespace
}  // namespace tarnwick
