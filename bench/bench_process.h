// Whole-process timing for the benchmark drivers: a launcher that runs
// commands with their input and errors on /dev/null and their output into
// a pipe that it drains, and reports wall time,
// peak memory and exit status, plus the small helpers the drivers share.
#ifndef TARNWICK_BENCH_BENCH_PROCESS_H_
#define TARNWICK_BENCH_BENCH_PROCESS_H_

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace tarnwick_bench {

struct TRunResult {
  double wall_ms = 0;
  // User and system time: on a busy machine, the part of the wall time
  // that was the command's own work.
  double cpu_ms = 0;
  long max_rss_kib = 0;
  int status = 0;  // as from wait4
};

bool Succeeded(int status);
// The exit code, or -1 when the process did not exit normally.
int ExitCode(int status);

// Runs the timed commands from a process forked before the driver holds any
// file lists. A forked child starts with a copy of its parent's resident
// pages, and the kernel counts them in the child's ru_maxrss even after
// exec, so forking from the driver itself would add its memory to the
// command's. Make it first thing in main. Exits the driver when the
// launcher cannot be started or stops.
class TLauncher {
 public:
  TLauncher();
  ~TLauncher();
  TLauncher(const TLauncher&) = delete;
  TLauncher& operator=(const TLauncher&) = delete;

  // Runs `argv` with its input on /dev/null and its output read and
  // dropped.
  TRunResult Run(const std::vector<std::string>& argv);

 private:
  pid_t pid_ = -1;
  int request_fd_ = -1;
  int reply_fd_ = -1;
};

// Runs `argv` (untimed) and returns its standard output; stderr passes
// through. Empty when it does not exit with status 0.
std::optional<std::string> Capture(const std::vector<std::string>& argv);

// The lines of `text`, each without its LF.
std::vector<std::string> Lines(const std::string& text);

// `prefix` followed by `files`, as commands whose arguments fit the exec
// limit, counting what the environment already takes and the pointers as
// the kernel does.
std::vector<std::vector<std::string>> SplitCommands(
    const std::vector<std::string>& prefix,
    const std::vector<std::string>& files);

double Median(std::vector<double> values);

// A monotonic clock, in milliseconds.
double NowMs();

// How a report marks a target met or missed.
inline const char* Verdict(bool pass) { return pass ? "PASS" : "FAIL"; }

}  // namespace tarnwick_bench

#endif  // TARNWICK_BENCH_BENCH_PROCESS_H_
