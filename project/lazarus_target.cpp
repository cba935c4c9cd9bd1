#include "project/lazarus_target.h"

#include "platform/upcase.h"
#include "project/lazarus_package.h"

namespace tarnwick {

std::string HostTargetOS() {
#if defined(__linux__)
  return "linux";
#elif defined(__APPLE__)
  return "darwin";
#elif defined(__FreeBSD__)
  return "freebsd";
#elif defined(_WIN64)
  return "win64";
#elif defined(_WIN32)
  return "win32";
#else
  return "linux";
#endif
}

std::string HostTargetCPU() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__i386__)
  return "i386";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__arm__)
  return "arm";
#elif defined(__powerpc64__)
  return "powerpc64";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#else
  return "x86_64";
#endif
}

std::string LazSrcOS(std::string_view os) {
  for (const char* win : {"win32", "win64", "wince"}) {
    if (SameText(os, win)) return "win";
  }
  for (const char* unix :
       {"linux", "freebsd", "netbsd", "openbsd", "darwin", "solaris", "haiku",
        "android", "ios", "aix", "dragonfly", "qnx", "beos"}) {
    if (SameText(os, unix)) return "unix";
  }
  return "";
}

std::string LazSrcOS2(std::string_view os) {
  for (const char* bsd :
       {"freebsd", "netbsd", "openbsd", "darwin", "dragonfly", "ios"}) {
    if (SameText(os, bsd)) return "bsd";
  }
  return "";
}

std::string LazDefaultWidgetType(std::string_view os) {
  if (SameText(os, "win32") || SameText(os, "win64")) return "win32";
  if (SameText(os, "wince")) return "wince";
  if (SameText(os, "darwin")) return "cocoa";
  return "gtk2";
}

std::string FindLazarusDir(TFileSystem& fs, const std::string& chosen,
                           const TProcessEnvironment& env) {
  const std::string root = fs.FromHostPath("/");
  if (!chosen.empty()) return LazAbsolutePath(fs, chosen, root);
  std::string dir;
  if (env.Get("LAZARUSDIR", &dir) && !dir.empty())
    return LazAbsolutePath(fs, dir, root);
  dir = env.ProgramFolder("lazbuild");
  return dir.empty() ? "" : LazAbsolutePath(fs, dir, root);
}

}  // namespace tarnwick
