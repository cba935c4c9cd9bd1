// The shared memory manager: the allocator's block count and the
// process-wide hook.
#include <gtest/gtest.h>

#include <cstring>

#include "allocator/memory_manager.h"

namespace {

// Checks that the count rises by one per block handed out, holds through a realloc of a live
// block, and falls by one on free.
TEST(SharedAllocator, CountsTheBlocksItHandsOut) {
  long base = SysLiveBlocks();
  char* block = static_cast<char*>(SysGetMem(16));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(SysLiveBlocks(), base + 1);
  // Nine bytes: the eight letters plus the terminator, so EXPECT_STREQ can show the contents
  // survived the move to 4096 bytes.
  std::memcpy(block, "tarnwick", 9);
  block = static_cast<char*>(SysReallocMem(block, 4096));
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(block, "tarnwick");
  EXPECT_EQ(SysLiveBlocks(), base + 1);
  EXPECT_EQ(SysFreeMem(block), 0);
  EXPECT_EQ(SysLiveBlocks(), base);
}

TEST(SharedAllocator, EdgeSizesKeepTheCountRight) {
  struct Case {
    const char* label;
    void* (*run)();
    bool gives_block;
    long change;
  };
  // "realloc to 0" allocates 8 bytes (+1) and then frees them (-1), so the net change is 0 and the
  // result is null.
  const Case cases[] = {
      {"get 0", [] { return SysGetMem(0); }, false, 0},
      {"get negative", [] { return SysGetMem(-1); }, false, 0},
      {"realloc none", [] { return SysReallocMem(nullptr, 8); }, true, 1},
      {"realloc to 0", [] { return SysReallocMem(SysGetMem(8), 0); }, false, 0},
  };
  for (const Case& c : cases) {
    long base = SysLiveBlocks();
    void* block = c.run();
    EXPECT_EQ(block != nullptr, c.gives_block) << c.label;
    EXPECT_EQ(SysLiveBlocks(), base + c.change) << c.label;
    // Frees whatever a case returned; a null block is a no-op that leaves the count alone.
    SysFreeMem(block);
  }
  long base = SysLiveBlocks();
  EXPECT_EQ(SysFreeMem(nullptr), 0);
  EXPECT_EQ(SysLiveBlocks(), base);
}

// Gives the test a function address distinct from SysGetMem.
void* OtherGetMem(int size) { return SysGetMem(size); }

TEST(MemoryManagerHook, HandsOutTheSharedAllocatorUntilOneIsSet) {
  // The hook is process-wide, so this test depends on no earlier test leaving a manager set.
  ASSERT_FALSE(IsMemoryManagerSet());
  TMemoryManager got{};
  GetMemoryManager(&got);
  EXPECT_EQ(got.GetMem, SysGetMem);
  EXPECT_EQ(got.FreeMem, SysFreeMem);
  EXPECT_EQ(got.ReallocMem, SysReallocMem);

  const TMemoryManager other{OtherGetMem, SysFreeMem, SysReallocMem};
  SetMemoryManager(&other);
  EXPECT_TRUE(IsMemoryManagerSet());
  GetMemoryManager(&got);
  EXPECT_EQ(got.GetMem, OtherGetMem);

  // Clearing the hook also leaves the process state as it was for other tests.
  SetMemoryManager(nullptr);
  EXPECT_FALSE(IsMemoryManagerSet());
  GetMemoryManager(&got);
  EXPECT_EQ(got.GetMem, SysGetMem);
}

}  // namespace
