#include "engine/folder_prefetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/mem_file_system.h"
#include "platform/testing/file_system_wrapper.h"

namespace tarnwick {
namespace {

using Strings = std::vector<std::string>;

// A few unit folders, the same for the helper and the walk.
void AddTree(TMemFileSystem& fs) {
  fs.AddFile("Z:\\units\\rtl\\system.ppu", "");
  fs.AddFile("Z:\\units\\rtl\\SysUtils.ppu", "");
  fs.AddFile("Z:\\units\\rtl\\sub\\deeper.ppu", "");
  fs.AddFile("Z:\\units\\fcl\\Classes.ppu", "");
  fs.AddFile("Z:\\units\\fcl\\sysutils.pas", "");
  fs.AddDir("Z:\\units\\empty");
}

// The helper's file system: a tree of its own, its listings counted.
class THelperFileSystem : public TFileSystemWrapper {
 public:
  explicit THelperFileSystem(std::unique_ptr<TMemFileSystem> tree)
      : TFileSystemWrapper(*tree), tree_(std::move(tree)) {}

 private:
  std::unique_ptr<TMemFileSystem> tree_;
};

struct THelper {
  std::unique_ptr<TFolderPrefetch> prefetch;
  THelperFileSystem* fs = nullptr;  // the helper's; read after Stop
};

THelper PrefetchOf(TFolderPrefetch::TPlan plan) {
  auto tree = std::make_unique<TMemFileSystem>();
  AddTree(*tree);
  auto fs = std::make_unique<THelperFileSystem>(std::move(tree));
  THelper helper;
  helper.fs = fs.get();
  helper.prefetch =
      std::make_unique<TFolderPrefetch>(std::move(fs), std::move(plan));
  return helper;
}

// Waits until the helper has listed `count` folders.
void AwaitListed(const TFolderPrefetch& prefetch, size_t count) {
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (prefetch.listed() < count && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  ASSERT_EQ(prefetch.listed(), count);
}

std::string Described(const TFolderListing& listing) {
  std::string out = listing.listed ? "listed" : "unlisted";
  if (!listing.stamp_known) out += ", stamp unknown";
  for (const TFolderEntry& entry : listing.entries) {
    out += " " + entry.name;
    if (entry.kind == TFolderEntry::TKind::kFolder) out += "/";
  }
  return out;
}

TEST(FolderPrefetch, GivesTheListingsTheWalkWouldMake) {
  const struct {
    const char* label;
    const char* folder;
    const char* want;
  } cases[] = {
      {"names in byte order, a folder among them", "Z:\\units\\rtl",
       "listed SysUtils.ppu sub/ system.ppu"},
      {"an empty folder", "Z:\\units\\empty", "listed"},
      {"no such folder", "Z:\\units\\gone", "unlisted"},
      {"a file", "Z:\\units\\rtl\\system.ppu", "unlisted"},
  };
  Strings plan;
  for (const auto& c : cases) plan.push_back(c.folder);
  THelper helper = PrefetchOf([plan](TFileSystem&) { return plan; });
  AwaitListed(*helper.prefetch, plan.size());
  TMemFileSystem walk_fs;
  AddTree(walk_fs);
  for (const auto& c : cases) {
    std::optional<TFolderListing> got = helper.prefetch->Take(c.folder);
    ASSERT_TRUE(got) << c.label;
    const TFolderListing own = ListFolderStamped(walk_fs, c.folder);
    EXPECT_EQ(Described(*got), c.want) << c.label;
    EXPECT_EQ(Described(*got), Described(own)) << c.label;
    EXPECT_TRUE(got->stamp == own.stamp) << c.label;
    EXPECT_FALSE(helper.prefetch->Take(c.folder)) << c.label << ": taken";
  }
  EXPECT_EQ(helper.prefetch->given(), plan.size());
  EXPECT_FALSE(helper.prefetch->Take("Z:\\units\\fcl")) << "never planned";
}

TEST(FolderPrefetch, LeavesTheWalkTheFoldersItAskedForFirst) {
  // The plan is made only after the walk asked for one of its folders.
  std::promise<void> asked;
  std::shared_future<void> walk_asked = asked.get_future().share();
  THelper helper = PrefetchOf([walk_asked](TFileSystem&) {
    walk_asked.wait();
    return Strings{"Z:\\units\\rtl", "Z:\\units\\fcl", "Z:\\units\\empty"};
  });
  EXPECT_FALSE(helper.prefetch->Take("Z:\\units\\fcl"));
  asked.set_value();
  AwaitListed(*helper.prefetch, 2);
  EXPECT_TRUE(helper.prefetch->Take("Z:\\units\\rtl"));
  EXPECT_TRUE(helper.prefetch->Take("Z:\\units\\empty"));
  EXPECT_FALSE(helper.prefetch->Take("Z:\\units\\fcl"));
  helper.prefetch->Stop();
  EXPECT_EQ(helper.fs->listings, 2) << "the walk's folder listed twice";
}

TEST(FolderPrefetch, APlanThatFailsLeavesEveryFolderToTheWalk) {
  THelper helper = PrefetchOf([](TFileSystem&) -> Strings {
    throw std::runtime_error("no fpc.cfg to be had");
  });
  helper.prefetch->Stop();
  EXPECT_FALSE(helper.prefetch->Take("Z:\\units\\rtl"));
  EXPECT_EQ(helper.fs->listings, 0);
}

// An index that takes its listings from a helper finds what it finds
// alone, and keeps the same stamps.
TEST(FolderPrefetch, AnIndexFindsWithItWhatItFindsAlone) {
  const Strings path = {"Z:\\units\\empty", "Z:\\units\\rtl", "Z:\\units\\fcl",
                        "Z:\\units\\gone"};
  const std::vector<Strings> lookups = {
      {"sysutils.pas", "sysutils.ppu"}, {"classes.ppu"}, {"nosuch.ppu"}};
  auto found = [&](TFolderIndex& index, TFileSystemWrapper& fs) {
    std::string out;
    const size_t searched = index.AddSearchPath(path);
    for (const Strings& names : lookups) {
      out += index.FindInSearchPath(searched, names, true) + ";";
      out += index.FindInSearchPath(searched, names, false) + ";";
    }
    std::vector<std::pair<std::string, TFileSystem::TStamp>> stamps;
    EXPECT_TRUE(index.Stamps(&stamps));
    for (const auto& [folder, stamp] : stamps)
      out += " " + folder + "@" + std::to_string(stamp.size);
    out += " listings " + std::to_string(fs.listings);
    return out;
  };
  TMemFileSystem tree;
  AddTree(tree);
  TFileSystemWrapper alone_fs(tree);
  TFolderIndex alone(alone_fs);
  const std::string want = found(alone, alone_fs);
  EXPECT_NE(want.find("Z:\\units\\rtl\\SysUtils.ppu"), std::string::npos);

  THelper helper = PrefetchOf([path](TFileSystem&) { return path; });
  AwaitListed(*helper.prefetch, path.size());
  TFileSystemWrapper walk_fs(tree);
  TFolderIndex index(walk_fs);
  index.UsePrefetch(helper.prefetch.get());
  std::string got = found(index, walk_fs);
  // The walk listed nothing itself.
  const std::string listed_alone = " listings " + std::to_string(path.size());
  ASSERT_TRUE(want.ends_with(listed_alone)) << want;
  EXPECT_EQ(got,
            want.substr(0, want.size() - listed_alone.size()) + " listings 0");
  EXPECT_EQ(helper.prefetch->given(), path.size());
}

}  // namespace
}  // namespace tarnwick
