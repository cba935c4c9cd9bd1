// Times one run of a command for the shell benchmark drivers: prints its
// wall and CPU (user plus system) time in milliseconds, "WALL CPU", to a
// tenth. Unlike time(1), it adds no exec of its own to the wall time, which
// matters for runs of a few milliseconds. The command's input and output
// are /dev/null, as a shell's `>/dev/null` gives, so that `cat` of the
// files read costs no more than reading them; its exit status is ours.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

double Ms(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_time COMMAND [ARGUMENT...]\n");
    return 2;
  }
  const double start = Now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("bench_time: fork");
    return 1;
  }
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("bench_time: wait4");
      return 1;
    }
  }
  const double wall = Now() - start;
  std::printf("%.1f %.1f\n", wall, Ms(usage.ru_utime) + Ms(usage.ru_stime));
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
