// Test helper: runs part of a test in a child process under limits, so
// that a fault costing exponential time or unbounded memory ends the child
// and fails the test instead of taking the machine. The child's CPU time
// is limited (RLIMIT_CPU: a guard, not a measure), and so is its address
// space (RLIMIT_AS) outside the sanitizer builds, whose shadow memory
// reserves terabytes of it. The result tells how the child ended, what it
// wrote back, and how much its resident memory grew at its peak (from
// getrusage in the child), which is what a test bounds.
//
// Fork from a single-threaded test only; the child never returns into the
// test framework.
#ifndef TARNWICK_PLATFORM_TESTING_BOUNDED_CHILD_H_
#define TARNWICK_PLATFORM_TESTING_BOUNDED_CHILD_H_

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <new>
#include <string>

namespace tarnwick {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimits = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceLimits = false;
#else
constexpr bool kAddressSpaceLimits = true;
#endif
#else
constexpr bool kAddressSpaceLimits = true;
#endif

struct TChildLimits {
  int cpu_seconds = 60;
  // Address space above what the child has at its start; 0: no limit.
  // Ignored where kAddressSpaceLimits is false.
  int64_t more_address_space = 0;
};

struct TChildResult {
  bool exited = false;  // ended by itself, not by a signal
  int exit_code = -1;   // 0: the body returned; 3: it threw
  int signal = 0;       // the signal that ended it (SIGXCPU: out of time)
  std::string output;   // what the body returned, or the exception's text
  int64_t peak_growth_kb = 0;  // peak resident memory above the start's

  bool Ok() const { return exited && exit_code == 0; }
  std::string Describe() const {
    if (!exited) return "killed by signal " + std::to_string(signal);
    return "exit " + std::to_string(exit_code) + ": " + output;
  }
};

// The child's address space now, in bytes (0 when it cannot be told).
inline int64_t CurrentAddressSpace() {
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  long pages = 0;
  const int read = std::fscanf(statm, "%ld", &pages);
  std::fclose(statm);
  return read == 1 ? static_cast<int64_t>(pages) * sysconf(_SC_PAGESIZE) : 0;
}

// Runs `body` in a child under `limits`; what it returns comes back as
// `output`.
inline TChildResult RunBoundedChild(const std::function<std::string()>& body,
                                    const TChildLimits& limits) {
  TChildResult result;
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    result.output = "pipe failed";
    return result;
  }
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fds[0]);
    rlimit cpu{static_cast<rlim_t>(limits.cpu_seconds),
               static_cast<rlim_t>(limits.cpu_seconds + 5)};
    setrlimit(RLIMIT_CPU, &cpu);
    if (kAddressSpaceLimits && limits.more_address_space > 0) {
      const rlim_t most = static_cast<rlim_t>(CurrentAddressSpace() +
                                              limits.more_address_space);
      rlimit as{most, most};
      setrlimit(RLIMIT_AS, &as);
    }
    rusage start;
    getrusage(RUSAGE_SELF, &start);
    std::string text;
    int code = 0;
    try {
      text = body();
    } catch (const std::bad_alloc&) {
      text = "std::bad_alloc";
      code = 3;
    } catch (const std::exception& e) {
      text = e.what();
      code = 3;
    }
    rusage end;
    getrusage(RUSAGE_SELF, &end);
    const int64_t growth = end.ru_maxrss - start.ru_maxrss;
    std::string message = std::to_string(growth) + "\n" + text;
    size_t done = 0;
    while (done < message.size()) {
      const ssize_t n =
          write(pipe_fds[1], message.data() + done, message.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    _exit(code);
  }
  close(pipe_fds[1]);
  if (pid < 0) {
    close(pipe_fds[0]);
    result.output = "fork failed";
    return result;
  }
  std::string message;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0)
    message.append(buffer, static_cast<size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exited = WIFEXITED(status);
  result.exit_code = result.exited ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  const size_t newline = message.find('\n');
  if (newline != std::string::npos) {
    result.peak_growth_kb = std::stoll(message.substr(0, newline));
    result.output = message.substr(newline + 1);
  }
  return result;
}

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_TESTING_BOUNDED_CHILD_H_
