#include "platform/file_system.h"

#include "platform/disk_file_system.h"

namespace tarnwick {

namespace {
TFileSystem*& Current() {
  static TFileSystem* current = nullptr;
  return current;
}
}  // namespace

TFileSystem& FileSystem() {
  if (!Current()) {
    // Made on first use and kept for the whole process: the add-in's windows
    // may still touch files while the library unloads.
    static TDiskFileSystem* disk = TDiskFileSystem::FromEnvironment().release();
    Current() = disk;
  }
  return *Current();
}

TScopedFileSystem::TScopedFileSystem(TFileSystem* fs) : previous_(Current()) {
  Current() = fs;
}

TScopedFileSystem::~TScopedFileSystem() { Current() = previous_; }

}  // namespace tarnwick
