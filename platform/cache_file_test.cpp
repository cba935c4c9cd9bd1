#include "platform/cache_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

class CacheFileTest : public testing::Test {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/tarnwick-cache-file-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string At(const std::string& name) const { return root_ + "/" + name; }
  void Make(const std::string& name, const std::string& text) const {
    std::ofstream(At(name), std::ios::binary) << text;
  }
  std::string Text(const std::string& name) const {
    std::ifstream in(At(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Every name below the root, so that a temporary file left shows.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root_))
      names.push_back(fs::relative(e.path(), root_).string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string root_;
};

TEST_F(CacheFileTest, ReadsOnlyAWholeRegularFileWithinTheLimit) {
  Make("small", "0123456789");
  Make("empty", "");
  fs::create_directory(At("folder"));
  fs::create_symlink(At("small"), At("link"));
  struct Case {
    const char* label;
    std::string name;
    size_t max;
    bool read;
    std::string data;
  } cases[] = {
      {"a file", "small", 100, true, "0123456789"},
      {"a file of the limit's size", "small", 10, true, "0123456789"},
      {"an empty file", "empty", 10, true, ""},
      {"a file past the limit", "small", 9, false, ""},
      {"no file", "missing", 100, false, ""},
      {"a folder", "folder", 100, false, ""},
      {"a symbolic link", "link", 100, false, ""},
  };
  for (const Case& c : cases) {
    std::string data = "left over";
    EXPECT_EQ(ReadCacheFile(At(c.name), c.max, &data), c.read) << c.label;
    EXPECT_EQ(data, c.data) << c.label;
  }
}

TEST_F(CacheFileTest, WritesWholeFilesAndLeavesNothingElse) {
  struct Case {
    const char* label;
    std::function<void(CacheFileTest&)> before;
    std::string name;
    bool written;
    std::vector<std::string> names;  // below the root afterwards
  } cases[] = {
      {"a new file", [](CacheFileTest&) {}, "kept", true, {"kept"}},
      {"over an old one",
       [](CacheFileTest& t) { t.Make("kept", "old and longer"); },
       "kept",
       true,
       {"kept"}},
      {"its folder made",
       [](CacheFileTest&) {},
       "sub/kept",
       true,
       {"sub", "sub/kept"}},
      {"not two folders", [](CacheFileTest&) {}, "sub/deeper/kept", false, {}},
      {"a folder in the way",
       [](CacheFileTest& t) { fs::create_directories(t.At("sub/inside")); },
       "sub",
       false,
       {"sub", "sub/inside"}},
      {"under a file",
       [](CacheFileTest& t) { t.Make("file", "x"); },
       "file/kept",
       false,
       {"file"}},
      {"a link replaced, its target untouched",
       [](CacheFileTest& t) {
         t.Make("target", "x");
         fs::create_symlink(t.At("target"), t.At("kept"));
       },
       "kept",
       true,
       {"kept", "target"}},
  };
  for (const Case& c : cases) {
    fs::remove_all(root_);
    fs::create_directory(root_);
    c.before(*this);
    EXPECT_EQ(WriteCacheFile(At(c.name), "new"), c.written) << c.label;
    EXPECT_EQ(Names(), c.names) << c.label;
    if (c.written) {
      EXPECT_EQ(Text(c.name), "new") << c.label;
      EXPECT_FALSE(fs::is_symlink(At(c.name))) << c.label;
    }
    if (fs::exists(At("target"))) {
      EXPECT_EQ(Text("target"), "x") << c.label;
    }
  }
}

}  // namespace
}  // namespace tarnwick
