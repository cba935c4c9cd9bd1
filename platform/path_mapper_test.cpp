#include "platform/path_mapper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "platform/testing/scoped_env.h"

namespace tarnwick {
namespace {

TWinPath Dir(char drive, std::vector<std::string> parts) {
  TWinPath path;
  path.drive = drive;
  path.parts = std::move(parts);
  return path;
}

TEST(NormalizeWinPathTest, TidiesLikeWindows) {
  const TWinPath current = Dir('C', {"Work", "App"});
  struct Case {
    const char* label;
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"absolute", "Z:\\src\\App.dpr", "Z:\\src\\App.dpr"},
      {"lower-case drive", "z:\\src", "Z:\\src"},
      {"forward slashes", "Z:/src/lib/A.pas", "Z:\\src\\lib\\A.pas"},
      {"mixed separators", "Z:\\src/lib\\A.pas", "Z:\\src\\lib\\A.pas"},
      {"repeated separators", "Z:\\\\src//\\lib\\\\A.pas",
       "Z:\\src\\lib\\A.pas"},
      {"trailing separator", "Z:\\src\\lib\\", "Z:\\src\\lib"},
      {"drive root", "D:\\", "D:\\"},
      {"dot", "Z:\\src\\.\\lib\\.", "Z:\\src\\lib"},
      {"dot-dot through a missing name", "Z:\\src\\nosuch\\..\\lib",
       "Z:\\src\\lib"},
      {"dot-dot above the root", "Z:\\..\\..\\etc", "Z:\\etc"},
      {"dot-dot at the root", "Z:\\..", "Z:\\"},
      {"trailing dots and blanks", "Z:\\src. \\App.dpr..", "Z:\\src\\App.dpr"},
      {"name of dots only", "Z:\\src\\...\\A.pas", "Z:\\src\\A.pas"},
      {"leading blank kept", "Z:\\ src", "Z:\\ src"},
      {"relative", "lib\\A.pas", "C:\\Work\\App\\lib\\A.pas"},
      {"relative dot-dot", "..\\lib", "C:\\Work\\lib"},
      {"empty is the current directory", "", "C:\\Work\\App"},
      {"separator first is on the current drive", "\\x\\y", "C:\\x\\y"},
      {"drive-relative on the current drive", "C:lib", "C:\\Work\\App\\lib"},
      {"drive alone on the current drive", "C:", "C:\\Work\\App"},
      {"drive-relative on another drive", "D:lib", "D:\\lib"},
      {"drive alone on another drive", "D:", "D:\\"},
      {"not a drive", "1:\\x", "C:\\Work\\App\\1:\\x"},
  };
  // The buffer is reused from row to row, as a lookup's hot path does.
  std::string tidy = "left over from before";
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizeWinPath(c.path, current).ToString(), c.expected)
        << c.label;
    TidyWinPathInto(c.path, current, &tidy);
    EXPECT_EQ(tidy, c.expected) << c.label;
  }
}

// The tidy text and the split path must always say the same.
TEST(TidyWinPathTest, AgreesWithNormalizeWinPath) {
  TWinPath work;
  work.drive = 'C';
  work.parts = {"Work", "App"};
  const TWinPath currents[] = {work, TWinPath{}};
  // Paths made of the characters that tidying cares about, from a fixed
  // seed so that a failure repeats.
  std::mt19937 random(20240611);
  const std::string_view alphabet = "\\/. :aBcZ";
  std::string tidy;
  for (int i = 0; i < 20000; ++i) {
    std::string path;
    for (size_t length = random() % 14; length > 0; --length) {
      path += alphabet[random() % alphabet.size()];
    }
    for (const TWinPath& current : currents) {
      TidyWinPathInto(path, current, &tidy);
      ASSERT_EQ(tidy, NormalizeWinPath(path, current).ToString())
          << "path \"" << path << "\" from " << current.ToString();
    }
  }
}

TEST(PathMapperTest, DriveTableFromEnvironment) {
  struct Case {
    const char* label;
    const char* xdg;
    const char* home;
    const char* drives;
    std::optional<std::string> c, d, e;
    std::string default_c;
  };
  const Case cases[] = {
      {"XDG data folder", "/x/data", "/home/u", nullptr,
       "/x/data/tarnwick/drive_c", std::nullopt, std::nullopt,
       "/x/data/tarnwick/drive_c"},
      {"home without XDG", nullptr, "/home/u", nullptr,
       "/home/u/.local/share/tarnwick/drive_c", std::nullopt, std::nullopt,
       "/home/u/.local/share/tarnwick/drive_c"},
      {"relative XDG is ignored", "rel/data", "/home/u", nullptr,
       "/home/u/.local/share/tarnwick/drive_c", std::nullopt, std::nullopt,
       "/home/u/.local/share/tarnwick/drive_c"},
      {"no home, no C", nullptr, nullptr, nullptr, std::nullopt, std::nullopt,
       std::nullopt, ""},
      {"override C and add D", "/x/data", "/home/u", "C=/srv/c/;d=/mnt/d",
       "/srv/c", "/mnt/d", std::nullopt, ""},
      {"add D only", "/x/data", "/home/u", "D=/mnt/d",
       "/x/data/tarnwick/drive_c", "/mnt/d", std::nullopt,
       "/x/data/tarnwick/drive_c"},
      {"malformed entries skipped", "/x/data", "/home/u",
       "E=rel;1=/x;F:/y;;D=/mnt/d", "/x/data/tarnwick/drive_c", "/mnt/d",
       std::nullopt, "/x/data/tarnwick/drive_c"},
  };
  for (const Case& c : cases) {
    TScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    TScopedEnv home("HOME", c.home);
    TScopedEnv drives("TARNWICK_DRIVES", c.drives);
    std::string default_c = "unset";
    TPathMapper mapper = TPathMapper::FromEnvironment(&default_c);
    EXPECT_EQ(mapper.DriveRoot('Z'), std::optional<std::string>("/"))
        << c.label;
    EXPECT_EQ(mapper.DriveRoot('C'), c.c) << c.label;
    EXPECT_EQ(mapper.DriveRoot('d'), c.d) << c.label;
    EXPECT_EQ(mapper.DriveRoot('E'), c.e) << c.label;
    EXPECT_EQ(default_c, c.default_c) << c.label;
  }
}

TEST(PathMapperTest, FromHostPathPicksTheClosestDrive) {
  TPathMapper mapper(
      {{'Z', "/"}, {'C', "/srv/c/"}, {'D', "/srv/c/nested"}, {'E', "/mnt/e"}});
  struct Case {
    const char* label;
    const char* host;
    const char* expected;
  };
  const Case cases[] = {
      {"below C", "/srv/c/Work/App.dpr", "C:\\Work\\App.dpr"},
      {"C itself", "/srv/c", "C:\\"},
      {"C with trailing slash", "/srv/c/", "C:\\"},
      {"a drive inside another", "/srv/c/nested/x", "D:\\x"},
      {"name that only starts like C", "/srv/cx/y", "Z:\\srv\\cx\\y"},
      {"outside every other drive", "/home/me", "Z:\\home\\me"},
      {"root", "/", "Z:\\"},
      {"dot-dot leaves C", "/srv/c/../x", "Z:\\srv\\x"},
      {"dot-dot into C", "/srv/x/../c/y", "C:\\y"},
      {"repeated slashes", "//srv//c/./y", "C:\\y"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mapper.FromHostPath(c.host).ToString(), c.expected) << c.label;
  }
}

TEST(PathMapperTest, ToHostPathLexical) {
  TPathMapper mapper({{'Z', "/"}, {'C', "/srv/c"}});
  struct Case {
    const char* label;
    TWinPath path;
    const char* expected;
  };
  const Case cases[] = {
      {"below C", Dir('C', {"Work", "App.dpr"}), "/srv/c/Work/App.dpr"},
      {"C root", Dir('C', {}), "/srv/c"},
      {"Z root", Dir('Z', {}), "/"},
      {"below Z", Dir('Z', {"etc", "X"}), "/etc/X"},
      {"unknown drive", Dir('Q', {"x"}), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mapper.ToHostPathLexical(c.path), c.expected) << c.label;
  }
}

TEST(IsTidyWinPath, OnlyWhatTidyingLeavesAsItIs) {
  struct Case {
    const char* label;
    const char* path;
    bool tidy;
  };
  const Case cases[] = {
      {"a file", "C:\\Work\\App\\unit1.pas", true},
      {"a drive root", "Z:\\", true},
      {"a blank and a colon inside", "C:\\my dir\\a:b", true},
      {"a lower-case drive", "c:\\Work", false},
      {"no root", "C:Work", false},
      {"a forward slash", "C:\\Work/App", false},
      {"a doubled separator", "C:\\Work\\\\App", false},
      {"a trailing separator", "C:\\Work\\", false},
      {"a dot part", "C:\\Work\\.\\App", false},
      {"a dot-dot part", "C:\\Work\\..\\App", false},
      {"a trailing dot", "C:\\Work\\App.", false},
      {"a trailing blank", "C:\\Work\\App ", false},
      {"a blank ending a part inside", "C:\\Work \\App", false},
      {"a part of dots", "C:\\...\\App", false},
      {"dots and blanks inside parts", "C:\\a.b\\ c\\d e.pas", true},
      {"relative", "Work\\App", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsTidyWinPath(c.path), c.tidy) << c.label;
    std::string tidied;
    TidyWinPathInto(c.path, TWinPath{'C', {"cur"}}, &tidied);
    // What it calls tidy, tidying leaves alone.
    if (c.tidy) {
      EXPECT_EQ(tidied, c.path) << c.label;
    }
  }
}

}  // namespace
}  // namespace tarnwick
