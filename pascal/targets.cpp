#include "pascal/targets.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pascal/modes.h"

extern char** environ;

namespace tarnwick {

namespace {

// Free Pascal 3.2.2 for Linux on x86_64, as "fpc -va" reports it.
constexpr const char* kFpcLinuxX8664[] = {"LINUX",
                                          "UNIX",
                                          "HASUNIX",
                                          "FPC_HAS_WINLIKERESOURCES",
                                          "CONSOLE",
                                          "FPC",
                                          "VER3",
                                          "VER3_2",
                                          "VER3_2_2",
                                          "FPC_HAS_OPERATOR_ENUMERATOR",
                                          "FPC_HAS_CONSTREF",
                                          "FPC_STATICRIPFIXED",
                                          "FPC_VARIANTCOPY_FIXED",
                                          "FPC_DYNARRAYCOPY_FIXED",
                                          "FPC_HAS_MEMBAR",
                                          "FPC_SETBASE_USED",
                                          "FPC_HAS_FEATURE_SUPPORT",
                                          "CPUX86_64",
                                          "CPUAMD64",
                                          "CPU64",
                                          "CPUX64",
                                          "CPUINT64",
                                          "FPC_HAS_INTERNAL_ABS_LONG",
                                          "FPC_HAS_INTERNAL_ABS_INT64",
                                          "FPC_HAS_UNICODESTRING",
                                          "FPC_RTTI_PACKSET1",
                                          "FPC_HAS_CPSTRING",
                                          "FPC_HAS_RIP_RELATIVE",
                                          "FPC_HAS_CEXTENDED",
                                          "FPC_HAS_RESSTRINITS",
                                          "FPC_HAS_INTERNAL_ROX",
                                          "FPC_HAS_INTERNAL_SAR",
                                          "INTERNAL_BACKTRACE",
                                          "STR_CONCAT_PROCS",
                                          "REGCALL",
                                          "ENDIAN_LITTLE",
                                          "FPC_LITTLE_ENDIAN",
                                          "CPUATHLON64",
                                          "FPUSSE64",
                                          "FPC_ABI_DEFAULT",
                                          "CPUX86_HAS_CMOV",
                                          "CPUX86_HAS_SSEUNIT",
                                          "CPUX86_HAS_SSE2",
                                          "FPC_HAS_TYPE_SINGLE",
                                          "FPC_HAS_TYPE_DOUBLE",
                                          "FPC_HAS_TYPE_EXTENDED",
                                          "FPC_HAS_INTERNAL_BSF",
                                          "FPC_HAS_INTERNAL_BSR",
                                          "FPC_LINK_STATIC",
                                          "FPC_HAS_INDIRECT_ENTRY_INFORMATION",
                                          "FPC_WIDESTRING_EQUAL_UNICODESTRING",
                                          "FPC_VERSION=3",
                                          "FPC_RELEASE=2",
                                          "FPC_PATCH=2",
                                          "FPC_FULLVERSION=30202",
                                          "FPC_STACKALIGNMENT=16"};

constexpr const char* kDelphiWin32[] = {"VER100", "WIN32", "CPU386",
                                        "MSWINDOWS"};

void DefineAll(const char* const* begin, const char* const* end,
               TDefines* defines) {
  for (const char* const* it = begin; it != end; ++it) {
    std::string_view item = *it;
    size_t eq = item.find('=');
    if (eq == std::string_view::npos) {
      defines->Define(item);
    } else {
      defines->Define(item.substr(0, eq), item.substr(eq + 1));
    }
  }
}

TDialect FreePascalDialect() {
  TDialect d;
  // fpc starts in its own mode, which nests "{ }"; its defaults hold G+,
  // I+, J+, X+ and Z+ (four-byte enumerations), as {$IFOPT} shows.
  SetCompilerMode("FPC", &d, nullptr);
  for (char c : {'G', 'I', 'J', 'X', 'Z'}) d.switches[c] = true;
  return d;
}

TDialect DelphiDialect() {
  TDialect d;
  // Delphi's keywords, without fpc's rules.
  SetCompilerMode("DELPHI", &d, nullptr);
  d.free_pascal = false;
  d.nested_comments = false;
  d.mode.clear();
  d.switches = {{'A', true},  {'B', false}, {'C', true},  {'D', true},
                {'H', true},  {'I', true},  {'J', true},  {'L', true},
                {'O', true},  {'P', true},  {'Q', false}, {'R', false},
                {'T', false}, {'U', false}, {'V', true},  {'W', false},
                {'X', true},  {'Y', true}};
  return d;
}

// The full path of `program` along PATH, or "".
std::string FindOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return "";
  std::string_view rest = path;
  while (true) {
    size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return "";
    rest.remove_prefix(colon + 1);
  }
}

std::string StampOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return path + " -";
  return path + " " + std::to_string(st.st_ino) + " " +
         std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) +
         "." + std::to_string(st.st_mtim.tv_nsec);
}

std::string CacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/tarnwick";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return "";
  return std::string(home) + "/.cache/tarnwick";
}

bool ReadWholeFile(const std::string& path, std::string* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char buffer[8192];
  size_t n;
  out->clear();
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    out->append(buffer, n);
  std::fclose(f);
  return true;
}

// Runs "fpc -va" on a file that stops the compiler at once, after it has
// reported its macros; the output goes to `output`.
bool AskFpc(const std::string& fpc, std::string* output) {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir =
      std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") +
      "/tarnwick-fpc-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) return false;
  const std::string source = dir + "/probe.pas";
  bool ok = false;
  if (FILE* f = std::fopen(source.c_str(), "wb")) {
    std::fputs("{$fatal stop}\n", f);
    ok = std::fclose(f) == 0;
  }
  int pipe_fds[2];
  if (ok && pipe(pipe_fds) == 0) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
    std::vector<std::string> words = {fpc, "-va", "-FU" + dir, "-FE" + dir,
                                      source};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid;
    ok = posix_spawn(&pid, fpc.c_str(), &actions, nullptr, argv.data(),
                     environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    char buffer[8192];
    ssize_t n;
    while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0)
      output->append(buffer, static_cast<size_t>(n));
    close(pipe_fds[0]);
    if (ok) {
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
  } else {
    ok = false;
  }
  unlink(source.c_str());
  rmdir(dir.c_str());
  return ok && output->find("Macro defined: FPC") != std::string::npos;
}

// The installed compiler's macros, from the cache when the compiler and
// its configuration are as they were when it was written.
bool FpcMacros(const std::string& fpc, std::string* output) {
  const std::string key = "tarnwick fpc macros 1\n" + StampOf(fpc) + "\n" +
                          StampOf("/etc/fpc.cfg") + "\n";
  const std::string folder = CacheFolder();
  const std::string cache = folder.empty() ? "" : folder + "/fpc-macros";
  std::string stored;
  if (!cache.empty() && ReadWholeFile(cache, &stored) &&
      stored.compare(0, key.size(), key) == 0) {
    *output = stored.substr(key.size());
    return true;
  }
  if (!AskFpc(fpc, output)) return false;
  if (!cache.empty()) {
    // A cache that cannot be written only costs the next run the question.
    mkdir((folder.substr(0, folder.rfind('/'))).c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    std::string temp = cache + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd >= 0) {
      std::string data = key + *output;
      bool written = write(fd, data.data(), data.size()) ==
                     static_cast<ssize_t>(data.size());
      written = close(fd) == 0 && written;
      if (!written || rename(temp.c_str(), cache.c_str()) != 0)
        unlink(temp.c_str());
    }
  }
  return true;
}

}  // namespace

void ApplyFpcMacroLines(std::string_view output, TDefines* defines) {
  while (!output.empty()) {
    size_t eol = output.find('\n');
    std::string_view line = output.substr(0, eol);
    output.remove_prefix(eol == std::string_view::npos ? output.size()
                                                       : eol + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
      line.remove_suffix(1);
    static constexpr std::string_view kDefined = "Macro defined: ";
    static constexpr std::string_view kUndefined = "Macro undefined: ";
    static constexpr std::string_view kSet = " set to ";
    size_t at;
    if ((at = line.find(kDefined)) != std::string_view::npos) {
      defines->Define(line.substr(at + kDefined.size()));
    } else if ((at = line.find(kUndefined)) != std::string_view::npos) {
      defines->Undefine(line.substr(at + kUndefined.size()));
    } else if ((at = line.find("Macro ")) != std::string_view::npos &&
               line.find(kSet, at) != std::string_view::npos) {
      size_t set = line.find(kSet, at);
      std::string_view name = line.substr(at + 6, set - at - 6);
      if (!name.empty() && name.find(' ') == std::string_view::npos)
        defines->Define(name, line.substr(set + kSet.size()));
    }
  }
}

bool MakeTarget(std::string_view name, TTarget* target, std::string* error) {
  *target = TTarget{};
  if (name.empty() || name == "fpc") {
    std::string fpc = FindOnPath("fpc");
    std::string output;
    if (!fpc.empty() && FpcMacros(fpc, &output)) {
      target->name = "fpc";
      ApplyFpcMacroLines(output, &target->defines);
      target->dialect = FreePascalDialect();
      // A configuration file's -M shows in the compiler's macros.
      const TDefines& d = target->defines;
      const char* mode =
          d.IsDefined("FPC_DELPHI")
              ? (d.IsDefined("FPC_UNICODESTRINGS") ? "DELPHIUNICODE" : "DELPHI")
          : d.IsDefined("FPC_OBJFPC")         ? "OBJFPC"
          : d.IsDefined("FPC_TP")             ? "TP"
          : d.IsDefined("FPC_MACPAS")         ? "MACPAS"
          : d.IsDefined("FPC_ISO")            ? "ISO"
          : d.IsDefined("FPC_EXTENDEDPASCAL") ? "EXTENDEDPASCAL"
                                              : nullptr;
      if (mode != nullptr) SetCompilerMode(mode, &target->dialect, nullptr);
      return true;
    }
    if (name == "fpc") {
      *error = fpc.empty() ? "fpc is not installed (not on PATH)"
                           : "fpc did not report its macros";
      return false;
    }
    name = "fpc-linux-x86_64";
  }
  if (name == "fpc-linux-x86_64") {
    target->name = "fpc-linux-x86_64";
    DefineAll(std::begin(kFpcLinuxX8664), std::end(kFpcLinuxX8664),
              &target->defines);
    target->dialect = FreePascalDialect();
    return true;
  }
  if (name == "delphi-win32") {
    target->name = "delphi-win32";
    DefineAll(std::begin(kDelphiWin32), std::end(kDelphiWin32),
              &target->defines);
    target->dialect = DelphiDialect();
    return true;
  }
  *error = "unknown target " + std::string(name) +
           " (fpc, fpc-linux-x86_64 or delphi-win32)";
  return false;
}

}  // namespace tarnwick
