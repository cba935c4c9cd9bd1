// Test helper: runs a piece of a test as an unprivileged user, so that
// permission checks hold even when the suite runs as root (as CI does).
//
// As root, the folder `tree` (with everything in it) is given to "nobody",
// and `body` runs in a forked child that has dropped to that user; the
// child's failed expectations print as usual and fail the test through its
// exit status. Not as root, `body` just runs. Nothing the child changes in
// memory comes back.
#ifndef TARNWICK_PLATFORM_TESTING_UNPRIVILEGED_H_
#define TARNWICK_PLATFORM_TESTING_UNPRIVILEGED_H_

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace tarnwick {

constexpr uid_t kNobodyId = 65534;

// Gives `tree` and everything below it to nobody.
inline void GiveTreeToNobody(const std::filesystem::path& tree) {
  std::error_code ignored;
  [[maybe_unused]] int result = lchown(tree.c_str(), kNobodyId, kNobodyId);
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(tree, ignored)) {
    result = lchown(entry.path().c_str(), kNobodyId, kNobodyId);
  }
}

template <typename Body>
void RunUnprivileged(const std::filesystem::path& tree, const Body& body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  GiveTreeToNobody(tree);
  std::fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kNobodyId) != 0 ||
        setuid(kNobodyId) != 0) {
      std::perror("dropping to nobody");
      _exit(2);
    }
    body();
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the part run as nobody failed (its messages are above)";
}

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_TESTING_UNPRIVILEGED_H_
