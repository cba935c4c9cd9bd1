// TInterface: the reference-counted base of every object that crosses the
// boundary between the host IDE and the add-in.
//
// An object starts with one reference, held by whoever created it. AddRef
// and Release add and drop one; the last Release destroys the object. The
// memory comes from the shared memory manager, so the side that drops the
// last reference may be the other side than the one that allocated it.
// Everything runs on the IDE's one UI thread: the count is a plain integer.
#ifndef TARNWICK_HOST_INTERFACE_H_
#define TARNWICK_HOST_INTERFACE_H_

#include <cstddef>
#include <new>

#include "allocator/memory_manager.h"

namespace tarnwick {

class TInterface {
 public:
  TInterface() = default;
  TInterface(const TInterface&) = delete;
  TInterface& operator=(const TInterface&) = delete;

  // The virtual operations, in this slot order.
  virtual int AddRef() { return ++RefCount; }
  virtual int Release() {
    int count = --RefCount;
    if (count == 0) delete this;
    return count;
  }
  virtual int InterfaceVersion() { return 3; }

  // Lets go of `object`: Release when there is one, nothing otherwise.
  static void Free(TInterface* object) {
    if (object) object->Release();
  }

  static void* operator new(std::size_t size) {
    TMemoryManager manager;
    GetMemoryManager(&manager);
    void* block = manager.GetMem(static_cast<int>(size));
    if (!block) throw std::bad_alloc();
    return block;
  }
  static void operator delete(void* block) {
    TMemoryManager manager;
    GetMemoryManager(&manager);
    manager.FreeMem(block);
  }

 protected:
  // Only Release destroys an object; declared after the operations above so
  // that their slots come first.
  virtual ~TInterface() = default;

  int RefCount = 1;
};

}  // namespace tarnwick

#endif  // TARNWICK_HOST_INTERFACE_H_
