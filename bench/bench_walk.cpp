// Times `tarnwick units --refresh PROJECT` against `cat` of exactly the
// files that walk reads, as whole processes with a warm file cache, and
// checks the walk's targets. A report: the exit status is 0 whatever the
// figures, and 1 only when a case could not be run at all.
//
//   bench_walk [--reps N] [--scaling SMALL,LARGE] TARNWICK NAME=PROJECT...
//
// --scaling names the two generated cases whose walk time and peak memory
// are compared (10x the units: at most 12x the time, under 2x the memory).
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kMaxWalkToCat = 3.0;
constexpr double kMaxTimeGrowth = 12.0;
constexpr double kMaxMemoryGrowth = 2.0;

struct TRunResult {
  double wall_ms = 0;
  long max_rss_kib = 0;
  int status = 0;  // as from wait4
};

bool Succeeded(int status) {
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double NowMs() {
  using Ms = std::chrono::duration<double, std::milli>;
  return Ms(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= n;
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= n;
  }
  return true;
}

// Runs the timed commands from a process forked before the driver holds any
// file lists. A forked child starts with a copy of its parent's resident
// pages, and the kernel counts them in the child's ru_maxrss even after
// exec, so forking from the driver itself would add its memory to cat's.
class TLauncher {
 public:
  TLauncher() {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) {
      std::perror("bench_walk: pipe");
      std::exit(1);
    }
    pid_ = fork();
    if (pid_ < 0) {
      std::perror("bench_walk: fork");
      std::exit(1);
    }
    if (pid_ == 0) {
      close(to_child[1]);
      close(from_child[0]);
      Serve(to_child[0], from_child[1]);
      _exit(0);
    }
    close(to_child[0]);
    close(from_child[1]);
    request_fd_ = to_child[1];
    reply_fd_ = from_child[0];
  }

  ~TLauncher() {
    close(request_fd_);
    close(reply_fd_);
    waitpid(pid_, nullptr, 0);
  }

  // Runs `argv` with its input and output on /dev/null.
  TRunResult Run(const std::vector<std::string>& argv) {
    std::string request;
    for (const std::string& arg : argv) {
      request += arg;
      request += '\0';
    }
    uint64_t size = request.size();
    TRunResult result;
    if (!WriteAll(request_fd_, &size, sizeof size) ||
        !WriteAll(request_fd_, request.data(), request.size()) ||
        !ReadAll(reply_fd_, &result, sizeof result)) {
      std::fputs("bench_walk: the launcher stopped\n", stderr);
      std::exit(1);
    }
    return result;
  }

 private:
  static void Serve(int request_fd, int reply_fd) {
    // Big blocks come from mmap and go back on free, so the launcher's
    // resident size drops to its own after each command.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    uint64_t size;
    while (ReadAll(request_fd, &size, sizeof size)) {
      TRunResult result;
      {
        std::vector<char> buffer(size);
        if (!ReadAll(request_fd, buffer.data(), size)) break;
        std::vector<char*> argv;
        for (size_t i = 0; i < size; i += std::strlen(&buffer[i]) + 1)
          argv.push_back(&buffer[i]);
        argv.push_back(nullptr);
        result = Spawn(argv.data());
      }
      malloc_trim(0);
      if (!WriteAll(reply_fd, &result, sizeof result)) break;
    }
  }

  static TRunResult Spawn(char** argv) {
    TRunResult result;
    double start = NowMs();
    pid_t pid = fork();
    if (pid == 0) {
      int null_fd = open("/dev/null", O_RDWR);
      dup2(null_fd, 0);
      dup2(null_fd, 1);
      dup2(null_fd, 2);
      execvp(argv[0], argv);
      _exit(127);
    }
    rusage usage{};
    if (pid < 0 || wait4(pid, &result.status, 0, &usage) < 0) {
      result.status = -1;
      return result;
    }
    result.wall_ms = NowMs() - start;
    result.max_rss_kib = usage.ru_maxrss;
    return result;
  }

  pid_t pid_ = -1;
  int request_fd_ = -1;
  int reply_fd_ = -1;
};

// Runs `argv` (untimed) and returns its standard output; stderr passes
// through. Empty when it does not exit with status 0.
std::optional<std::string> Capture(const std::vector<std::string>& argv) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv)
      args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char chunk[65536];
  for (;;) {
    ssize_t n = read(out[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(chunk, n);
  }
  close(out[0]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) < 0 || !Succeeded(status))
    return std::nullopt;
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// `files` as cat commands whose arguments fit the exec limit, counting what
// the environment already takes and the pointers as the kernel does.
std::vector<std::vector<std::string>> CatCommands(
    const std::vector<std::string>& files) {
  long budget = sysconf(_SC_ARG_MAX);
  if (budget <= 0) budget = 128 * 1024;
  for (char** env = environ; *env != nullptr; ++env)
    budget -= std::strlen(*env) + 1 + sizeof(char*);
  budget -= 4096;  // headroom for the program name and the auxiliary vector
  std::vector<std::vector<std::string>> commands;
  long used = 0;
  for (const std::string& file : files) {
    long cost = file.size() + 1 + sizeof(char*);
    if (commands.empty() || used + cost > budget) {
      commands.push_back({"cat"});
      used = 4 + sizeof(char*);
    }
    commands.back().push_back(file);
    used += cost;
  }
  return commands;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct TCase {
  std::string name;
  std::string project;
  bool ok = false;
  size_t units = 0;
  size_t files = 0;
  size_t cat_commands = 0;
  double walk_ms = 0;
  double cat_ms = 0;
  double walk_mib = 0;
  double cat_mib = 0;
};

void RunCase(TLauncher& launcher, const std::string& tarnwick, int reps,
             TCase& c) {
  std::fprintf(stderr, "bench_walk: %s: %s\n", c.name.c_str(),
               c.project.c_str());
  // The timed run is the walk alone; --paths, which resolves every unit a
  // second time, runs once beforehand to learn the files that cat reads.
  const std::vector<std::string> walk = {tarnwick, "units", "--refresh",
                                         c.project};
  std::optional<std::string> paths =
      Capture({tarnwick, "units", "--refresh", c.project, "--paths"});
  std::optional<std::string> names =
      paths ? Capture({tarnwick, "units", c.project}) : std::nullopt;
  if (!paths || !names) {
    std::fprintf(stderr, "bench_walk: %s: tarnwick failed\n", c.name.c_str());
    return;
  }
  std::vector<std::string> files = Lines(*paths);
  if (files.empty()) {
    std::fprintf(stderr, "bench_walk: %s: the walk found no files\n",
                 c.name.c_str());
    return;
  }
  // Two names can resolve to the same file; cat reads each file once, as
  // the walk would if it read that file twice only from the cache.
  std::set<std::string> distinct(files.begin(), files.end());
  files.assign(distinct.begin(), distinct.end());
  c.units = Lines(*names).size();
  c.files = files.size();
  std::vector<std::vector<std::string>> cats = CatCommands(files);
  c.cat_commands = cats.size();

  auto run_cat = [&](double* ms, long* kib) {
    *ms = 0;
    *kib = 0;
    for (const std::vector<std::string>& command : cats) {
      TRunResult r = launcher.Run(command);
      if (!Succeeded(r.status)) return false;
      *ms += r.wall_ms;
      *kib = std::max(*kib, r.max_rss_kib);
    }
    return true;
  };

  std::vector<double> walk_ms, cat_ms, walk_kib, cat_kib;
  for (int rep = 0; rep <= reps; ++rep) {  // rep 0 warms the caches
    TRunResult w = launcher.Run(walk);
    double ms;
    long kib;
    bool cat_ok = run_cat(&ms, &kib);
    if (!Succeeded(w.status) || !cat_ok) {
      std::fprintf(stderr, "bench_walk: %s: a %s run failed\n", c.name.c_str(),
                   cat_ok ? "walk" : "cat");
      return;
    }
    if (rep == 0) continue;
    walk_ms.push_back(w.wall_ms);
    walk_kib.push_back(w.max_rss_kib);
    cat_ms.push_back(ms);
    cat_kib.push_back(kib);
  }
  c.walk_ms = Median(walk_ms);
  c.cat_ms = Median(cat_ms);
  c.walk_mib = Median(walk_kib) / 1024;
  c.cat_mib = Median(cat_kib) / 1024;
  c.ok = true;
}

const char* Verdict(bool pass) { return pass ? "PASS" : "FAIL"; }

int Usage() {
  std::fputs(
      "usage: bench_walk [--reps N] [--scaling SMALL,LARGE] TARNWICK "
      "NAME=PROJECT...\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  TLauncher launcher;  // first, while the driver is at its smallest

  int reps = 7;
  std::string small_name, large_name, tarnwick;
  std::vector<TCase> cases;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--reps" && i + 1 < argc) {
      reps = std::atoi(argv[++i]);
      if (reps < 1) return Usage();
    } else if (arg == "--scaling" && i + 1 < argc) {
      std::string pair = argv[++i];
      size_t comma = pair.find(',');
      if (comma == std::string::npos) return Usage();
      small_name = pair.substr(0, comma);
      large_name = pair.substr(comma + 1);
    } else if (tarnwick.empty()) {
      tarnwick = arg;
    } else {
      size_t eq = arg.find('=');
      if (eq == std::string::npos) return Usage();
      cases.push_back(TCase{arg.substr(0, eq), arg.substr(eq + 1)});
    }
  }
  if (tarnwick.empty() || cases.empty()) return Usage();

  bool all_ran = true;
  for (TCase& c : cases) {
    RunCase(launcher, tarnwick, reps, c);
    all_ran = all_ran && c.ok;
  }

  std::printf(
      "\nMedians of %d runs each after one warm-up, walk and cat "
      "alternating.\n\n",
      reps);
  std::printf("%-12s %7s %7s %9s %9s %9s %9s %9s\n", "case", "units", "files",
              "walk ms", "cat ms", "walk/cat", "walk MiB", "cat MiB");
  for (const TCase& c : cases) {
    if (!c.ok) {
      std::printf("%-12s  (failed)\n", c.name.c_str());
      continue;
    }
    std::printf("%-12s %7zu %7zu %9.1f %9.1f %8.2fx %9.1f %9.1f%s\n",
                c.name.c_str(), c.units, c.files, c.walk_ms, c.cat_ms,
                c.walk_ms / c.cat_ms, c.walk_mib, c.cat_mib,
                c.cat_commands > 1 ? "  (cat split)" : "");
  }

  std::printf("\nTargets:\n");
  for (const TCase& c : cases) {
    if (!c.ok) continue;
    double ratio = c.walk_ms / c.cat_ms;
    std::printf("  %s (a) %s: walk %.2fx cat, at most %.0fx\n",
                Verdict(ratio <= kMaxWalkToCat), c.name.c_str(), ratio,
                kMaxWalkToCat);
  }
  const TCase* small = nullptr;
  const TCase* large = nullptr;
  for (const TCase& c : cases) {
    if (c.ok && c.name == small_name) small = &c;
    if (c.ok && c.name == large_name) large = &c;
  }
  if (small && large) {
    double time_growth = large->walk_ms / small->walk_ms;
    double memory_growth = large->walk_mib / small->walk_mib;
    std::printf("  %s (b) walk time %s / %s: %.2fx, at most %.0fx\n",
                Verdict(time_growth <= kMaxTimeGrowth), large->name.c_str(),
                small->name.c_str(), time_growth, kMaxTimeGrowth);
    std::printf("  %s (c) walk peak memory %s / %s: %.2fx, under %.0fx\n",
                Verdict(memory_growth < kMaxMemoryGrowth), large->name.c_str(),
                small->name.c_str(), memory_growth, kMaxMemoryGrowth);
  } else if (!small_name.empty()) {
    std::printf("  SKIP (b), (c): cases %s and %s did not both run\n",
                small_name.c_str(), large_name.c_str());
  }
  return all_ran ? 0 : 1;
}
