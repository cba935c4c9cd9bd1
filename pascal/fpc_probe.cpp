#include "pascal/fpc_probe.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/cache_folder.h"

extern char** environ;

namespace tarnwick {

namespace {

// The options file of the probe: fpc replaces the macros of a #WRITE line
// as it does those of a path, and prints the line.
constexpr const char* kProbeOptions =
    "#WRITE tarnwick-target os=$fpcos\n"
    "#WRITE tarnwick-target cpu=$fpccpu\n"
    "#WRITE tarnwick-target version=$fpcversion\n"
    "#WRITE tarnwick-target fullversion=$fpcfullversion\n"
    "#WRITE tarnwick-target date=$fpcdate\n"
    "#WRITE tarnwick-target subarch=$fpcsubarch\n"
    "#WRITE tarnwick-target abi=$fpcabi\n";

std::string StampOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return path + " -";
  return path + " " + std::to_string(st.st_ino) + " " +
         std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) +
         "." + std::to_string(st.st_mtim.tv_nsec);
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

bool WriteSmallFile(const std::string& path, const char* text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fputs(text, f) >= 0;
  return std::fclose(f) == 0 && ok;
}

// Runs fpc on a file that stops the compiler at once, after it has
// reported its macros and printed the probe's lines; the output goes to
// `output`.
bool AskFpc(const std::string& fpc,
            const std::vector<std::string>& target_options,
            std::string* output) {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir =
      std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") +
      "/tarnwick-fpc-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) return false;
  const std::string source = dir + "/probe.pas";
  const std::string options = dir + "/probe.cfg";
  bool ok = WriteSmallFile(source, "{$fatal stop}\n") &&
            WriteSmallFile(options, kProbeOptions);
  int pipe_fds[2];
  if (ok && pipe(pipe_fds) == 0) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
    std::vector<std::string> words = {fpc, "-n", "-va"};
    words.insert(words.end(), target_options.begin(), target_options.end());
    words.insert(words.end(),
                 {"@" + options, "-FU" + dir, "-FE" + dir, source});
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
    while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0 ||
           (n < 0 && errno == EINTR)) {
      if (n > 0) output->append(buffer, static_cast<size_t>(n));
    }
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
  unlink(options.c_str());
  rmdir(dir.c_str());
  return ok && output->find("Macro defined: FPC") != std::string::npos;
}

// The cache file's name for a target: "fpc-target" and the options'
// letters and digits, or "" when they hold anything else.
std::string CacheName(const std::vector<std::string>& target_options) {
  std::string name = "fpc-target";
  for (const std::string& option : target_options) {
    name += '-';
    for (char c : option.substr(option.rfind('-') == 0 ? 1 : 0)) {
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
            (c >= '0' && c <= '9') || c == '_' || c == '-')) {
        return "";
      }
      name += c;
    }
  }
  return name;
}

}  // namespace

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

bool AskFpcCached(const std::string& fpc,
                  const std::vector<std::string>& target_options,
                  std::string* output) {
  output->clear();
  std::string key = "tarnwick fpc target 2\n" + StampOf(fpc) + "\n";
  for (const std::string& option : target_options) key += option + " ";
  key += "\n";
  const std::string folder = UserCacheFolder(false);
  const std::string name = CacheName(target_options);
  const std::string cache =
      folder.empty() || name.empty() ? "" : folder + "/" + name;
  std::string stored;
  if (!cache.empty() && ReadWholeFile(cache, &stored) &&
      stored.compare(0, key.size(), key) == 0) {
    *output = stored.substr(key.size());
    return true;
  }
  if (!AskFpc(fpc, target_options, output)) return false;
  if (!cache.empty()) {
    // A cache that cannot be written only costs the next run the question.
    UserCacheFolder(true);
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

}  // namespace tarnwick
