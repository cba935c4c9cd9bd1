#include "project/lazarus_links.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/file_system.h"
#include "project/lazarus_build.h"
#include "project/lazarus_options.h"

namespace tarnwick {
namespace {

TEST(LazLinks, FileNamesSpellNameAndVersion) {
  struct Case {
    const char* file;
    bool ok;
    const char* name;
    const char* version;
  } cases[] = {
      {"lcl-2.2.6.lpl", true, "lcl", "2.2.6"},
      {"LCLBase-2.2.6.LPL", true, "lclbase", "2.2.6"},
      {"pascalscriptfcl-0.0.0.1.lpl", true, "pascalscriptfcl", "0.0.0.1"},
      {"lazutils-1.lpl", true, "lazutils", "1"},
      {"my.pkg_2-1.0.lpl", true, "my.pkg_2", "1"},
      {"lcl.lpl", false, "", ""},
      {"lcl-.lpl", false, "", ""},
      {"lcl-1..lpl", false, "", ""},
      {"lcl-1.2.3.4.5.lpl", false, "", ""},
      {"lcl-123456.lpl", false, "", ""},
      {"1lcl-1.lpl", false, "", ""},
      {"lcl-1.lpk", false, "", ""},
      {"README.txt", false, "", ""},
  };
  for (const Case& c : cases) {
    std::string name;
    TLazVersion version;
    EXPECT_EQ(ParseLazLinkFileName(c.file, &name, &version), c.ok) << c.file;
    if (!c.ok) continue;
    EXPECT_EQ(name, c.name) << c.file;
    EXPECT_EQ(version.ToString(), c.version) << c.file;
  }
}

// Global links in a real folder, user links beside them, and which one a
// dependency gets.
TEST(LazLinks, TheLastUsedThenTheHighestVersionThatFits) {
  char pattern[] = "/tmp/tarnwick-links-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path root = pattern;
  auto write = [&](const std::string& name, const std::string& text) {
    std::filesystem::create_directories((root / name).parent_path());
    std::ofstream(root / name) << text;
  };
  write("laz/packager/globallinks/foo-1.0.lpl", "$(LazarusDir)/foo1/foo.lpk\n");
  write("laz/packager/globallinks/foo-2.0.lpl", "$(LazarusDir)foo2/foo.lpk");
  write("laz/packager/globallinks/bar-1.lpl", "");
  write("laz/packager/globallinks/README.txt", "not a link");
  write("home/.lazarus/packagefiles.xml", R"xml(<?xml version="1.0"?>
<CONFIG>
  <UserPkgLinks Count="1">
    <Item1>
      <Name Value="Foo"/>
      <Filename Value="/elsewhere/foo.lpk"/>
      <Version Major="3"/>
      <LastUsed Value="2023/06/01 08:00:00"/>
    </Item1>
  </UserPkgLinks>
  <GlobalPkgLinks Count="1">
    <Item1>
      <Name Value="foo"/>
      <Version Major="1"/>
      <LastUsed Value="2024/02/02 12:00:00"/>
    </Item1>
  </GlobalPkgLinks>
</CONFIG>
)xml");
  TFileSystem& fs = FileSystem();
  const std::string laz = fs.FromHostPath((root / "laz").string());
  TLazMacros macros;
  macros.Set("LazarusDir", laz + "\\");
  std::string warnings;
  auto warn = [&](const std::string&, int, const std::string& t) {
    warnings += t + "\n";
  };
  TLazPackageLinks links;
  ASSERT_TRUE(links.ReadGlobal(fs, laz, macros, warn));
  links.ReadUser(
      fs, fs.FromHostPath((root / "home/.lazarus/packagefiles.xml").string()),
      laz, warn);
  EXPECT_EQ(warnings, "");

  struct Case {
    const char* label;
    bool has_min, has_max;
    TLazVersion min, max;
    std::vector<std::string> want;  // versions, best first
  } cases[] = {
      {"any version: the global link used last, then by version",
       false,
       false,
       {},
       {},
       {"1", "3", "2"}},
      {"a maximum", false, true, {}, {{1, 5, 0, 0}}, {"1"}},
      {"a minimum", true, false, {{2, 0, 0, 0}}, {}, {"3", "2"}},
      {"none fits", true, true, {{4, 0, 0, 0}}, {{5, 0, 0, 0}}, {}},
  };
  for (const Case& c : cases) {
    TLazDependency dep;
    dep.name = "FOO";
    dep.has_min = c.has_min;
    dep.has_max = c.has_max;
    dep.min = c.min;
    dep.max = c.max;
    std::vector<std::string> got;
    for (const TLazPackageLink& link : links.Candidates(dep))
      got.push_back(link.version.ToString());
    EXPECT_EQ(got, c.want) << c.label;
  }
  TLazDependency any;
  any.name = "foo";
  std::vector<TLazPackageLink> found = links.Candidates(any);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(fs.ToHostPath(found[0].file), (root / "laz/foo1/foo.lpk").string());
  EXPECT_EQ(fs.ToHostPath(found[1].file), "/elsewhere/foo.lpk");
  EXPECT_EQ(fs.ToHostPath(found[2].file), (root / "laz/foo2/foo.lpk").string());
  std::filesystem::remove_all(root);
}

TEST(LazOptions, TargetPatternsAndOptionWords) {
  struct Fit {
    const char* target;
    const char* targets;
    bool fits;
  } fits[] = {
      {"#project", "*", true},
      {"LCL", "lcl", true},
      {"LCLBase", "lcl*", true},
      {"LCLBase", "lcl*,-lclbase", false},
      {"LCL", "lcl*,-lclbase", true},
      {"LCLBase", "-lclbase,lcl*", false},
      {"ab", "a?", true},
      {"abc", "a?", false},
      {"x", "", false},
      {"#project", "a,b,#proj*", true},
  };
  for (const Fit& f : fits) {
    EXPECT_EQ(LazTargetFits(f.target, f.targets), f.fits)
        << f.target << " in " << f.targets;
  }
  struct Split {
    const char* text;
    std::vector<std::string> words;
  } splits[] = {
      {"-dA  -dB\n-dC\r\n", {"-dA", "-dB", "-dC"}},
      {"-Fu'my dir' \"-dX Y\"", {"-Fumy dir", "-dX Y"}},
      {"-dOPEN'quote", {"-dOPENquote"}},
      {"", {}},
  };
  for (const Split& s : splits)
    EXPECT_EQ(SplitLazOptions(s.text), s.words) << s.text;
}

}  // namespace
}  // namespace tarnwick
