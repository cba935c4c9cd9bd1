// The shared memory manager behind allocator/memory_manager.h: a thin layer
// over malloc that counts the blocks it has handed out, and the process-wide
// hook that says which manager is installed.
//
// It is a shared library of its own so that the host and the add-in, each
// linking it, reach one copy of this state. Everything runs on the IDE's one
// UI thread; the counter is atomic all the same, so that a stray allocation
// from another thread cannot corrupt the leak count.
#include <atomic>
#include <cstdlib>

#include "allocator/memory_manager.h"

namespace {

std::atomic<long> live_blocks{0};

bool manager_set = false;
TMemoryManager installed_manager{};

}  // namespace

extern "C" {

// A size of 0 or less gets no block, as with the run-time library's GetMem.
void* SysGetMem(int size) {
  if (size <= 0) return nullptr;
  void* block = std::malloc(static_cast<std::size_t>(size));
  if (block) ++live_blocks;
  return block;
}

int SysFreeMem(void* block) {
  if (!block) return 0;
  std::free(block);
  --live_blocks;
  return 0;
}

// No block yet allocates one; a size of 0 or less frees the block. Either
// way the count stays right.
void* SysReallocMem(void* block, int size) {
  if (!block) return SysGetMem(size);
  if (size <= 0) {
    SysFreeMem(block);
    return nullptr;
  }
  return std::realloc(block, static_cast<std::size_t>(size));
}

long SysLiveBlocks() { return live_blocks.load(); }

void GetMemoryManager(TMemoryManager* manager) {
  if (manager_set) {
    *manager = installed_manager;
  } else {
    *manager = TMemoryManager{SysGetMem, SysFreeMem, SysReallocMem};
  }
}

void SetMemoryManager(const TMemoryManager* manager) {
  manager_set = manager != nullptr;
  installed_manager = manager ? *manager : TMemoryManager{};
}

bool IsMemoryManagerSet() { return manager_set; }

}  // extern "C"
