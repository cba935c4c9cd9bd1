// The shared memory manager: one allocator that the host and the add-in
// both use for the objects they hand each other, so that either side may
// free what the other allocated.
//
// The library libdelphimm exports the allocator (SysGetMem, SysFreeMem,
// SysReallocMem) and the process-wide hook that says which manager is
// installed. Both sides link it; the one that starts first installs it.
#ifndef TARNWICK_ALLOCATOR_MEMORY_MANAGER_H_
#define TARNWICK_ALLOCATOR_MEMORY_MANAGER_H_

#include <cstddef>

extern "C" {

struct TMemoryManager {
  void* (*GetMem)(int size);
  int (*FreeMem)(void* block);  // 0 on success
  void* (*ReallocMem)(void* block, int size);
};

// The shared allocator. Blocks live until freed; SysLiveBlocks counts them.
void* SysGetMem(int size);
int SysFreeMem(void* block);
void* SysReallocMem(void* block, int size);
long SysLiveBlocks();

// The process-wide hook. Until a manager is set, GetMemoryManager hands out
// the shared allocator all the same, so nothing is ever freed by a manager
// other than the one that allocated it. SetMemoryManager(nullptr) takes the
// installed manager out again: the add-in does so at unload when it was the
// one that installed it.
void GetMemoryManager(TMemoryManager* manager);
void SetMemoryManager(const TMemoryManager* manager);
bool IsMemoryManagerSet();
}

#endif  // TARNWICK_ALLOCATOR_MEMORY_MANAGER_H_
