// Test helper: runs the real tarnwick binary in a temporary folder, with
// drive C: inside it and its caches in a temporary folder of the test
// program's, and returns what it printed and its exit code.
#ifndef TARNWICK_CLI_TESTING_TOOL_FIXTURE_H_
#define TARNWICK_CLI_TESTING_TOOL_FIXTURE_H_

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tarnwick {

struct TRun {
  int code;
  std::string out;
  std::string err;
};

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The Windows form of a host path on drive Z:.
inline std::string WindowsPath(const std::filesystem::path& host) {
  std::string text = "Z:" + host.string();
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

// The tool's cache folder for every run of one test program: never the
// user's, shared by the tests (each caches its own projects), removed when
// the program ends.
inline const std::filesystem::path& ToolCacheHome() {
  static const struct TCacheHome {
    TCacheHome() {
      char pattern[] = "/tmp/tarnwick_cache_XXXXXX";
      if (mkdtemp(pattern) != nullptr) path = pattern;
    }
    ~TCacheHome() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
  } home;
  return home.path;
}

class TToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tarnwick_cli_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ / "c");
    std::filesystem::create_directories(root_ / "elsewhere");
  }
  void TearDown() override {
    // Folders a test locked must open up to be removed.
    std::error_code ignored;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(root_, ignored)) {
      if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
        std::filesystem::permissions(
            entry.path(), std::filesystem::perms::owner_all,
            std::filesystem::perm_options::add, ignored);
      }
    }
    std::filesystem::remove_all(root_);
  }

  void Write(const std::string& relative, const std::string& text) {
    std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  // The shell command that runs tarnwick with `args` from the folder
  // "elsewhere", so that the project's folder must be made current by the
  // tool itself. Its caches go to the folder "cache", never the user's.
  std::string Command(const std::string& args,
                      const std::string& prefix = "") const {
    return "cd '" + (root_ / "elsewhere").string() +
           "' && TARNWICK_DRIVES='C=" + (root_ / "c").string() +
           "' XDG_CACHE_HOME='" + ToolCacheHome().string() + "' " + prefix +
           TARNWICK_BINARY " " + args;
  }

  TRun Run(const std::string& args, const std::string& input = "/dev/null",
           const std::string& prefix = "") {
    std::string command = Command(args, prefix) + " <" + input + " >'" +
                          (root_ / "out").string() + "' 2>'" +
                          (root_ / "err").string() + "'";
    int status = std::system(command.c_str());
    return {WEXITSTATUS(status), ReadAll(root_ / "out"),
            ReadAll(root_ / "err")};
  }

  // Runs tarnwick as an unprivileged user, so that file permissions hold
  // even when the suite runs as root (as CI does): root gives the test's
  // folder to "nobody" and drops to it with setpriv. The test's own checks
  // keep running as root.
  TRun RunUnprivileged(const std::string& args) {
    if (geteuid() != 0) return Run(args);
    GiveTreeTo(kNobody);
    return Run(args, "/dev/null",
               "setpriv --reuid=" + std::to_string(kNobody) +
                   " --regid=" + std::to_string(kNobody) + " --clear-groups ");
  }

  std::filesystem::path root_;

 private:
  static constexpr uid_t kNobody = 65534;

  void GiveTreeTo(uid_t user) {
    std::error_code ignored;
    [[maybe_unused]] int result = lchown(root_.c_str(), user, user);
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(root_, ignored)) {
      result = lchown(entry.path().c_str(), user, user);
    }
  }
};

}  // namespace tarnwick

#endif  // TARNWICK_CLI_TESTING_TOOL_FIXTURE_H_
