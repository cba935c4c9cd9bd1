// Maps arbitrary Windows path strings: tidying must be idempotent, and the
// real file system must answer lookups for them without crashing. Its drives
// point into an empty temporary folder, so nothing outside is touched.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/disk_file_system.h"
#include "platform/path_mapper.h"

namespace {

tarnwick::TDiskFileSystem& Disk() {
  static tarnwick::TDiskFileSystem* disk = [] {
    char pattern[] = "/tmp/tarnwick_path_fuzz_XXXXXX";
    std::string root = mkdtemp(pattern);
    return new tarnwick::TDiskFileSystem(
        tarnwick::TPathMapper({{'C', root}, {'Z', root}}), "");
  }();
  return *disk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path(reinterpret_cast<const char*>(data), size);
  tarnwick::TWinPath current;
  current.drive = 'Z';
  current.parts = {"work", "proj"};
  tarnwick::TWinPath tidy = tarnwick::NormalizeWinPath(path, current);
  tarnwick::TWinPath again =
      tarnwick::NormalizeWinPath(tidy.ToString(), current);
  if (!(tidy == again)) __builtin_trap();

  tarnwick::TPathMapper mapper({{'C', "/srv/c"}, {'Z', "/"}});
  std::string host = mapper.ToHostPathLexical(tidy);
  if (!host.empty() && host[0] != '/') __builtin_trap();

  tarnwick::TDiskFileSystem& disk = Disk();
  disk.NewProbe()->IsFile(path);
  disk.ToHostPath(path);
  disk.FromHostPath(path);
  return 0;
}
