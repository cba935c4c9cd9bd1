#include "bench/bench_process.h"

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

extern char** environ;

namespace tarnwick_bench {

double NowMs() {
  using Ms = std::chrono::duration<double, std::milli>;
  return Ms(std::chrono::steady_clock::now().time_since_epoch()).count();
}

namespace {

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

TRunResult Spawn(char** argv) {
  TRunResult result;
  // The output goes to a pipe, as it would to a reader: GNU grep stops at
  // the first match when it sees its output is /dev/null.
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    result.status = -1;
    return result;
  }
  double start = NowMs();
  pid_t pid = fork();
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(out[1], 1);
    dup2(null_fd, 2);
    execvp(argv[0], argv);
    _exit(127);
  }
  close(out[1]);
  static char sink[65536];
  for (;;) {
    ssize_t n = read(out[0], sink, sizeof sink);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
  }
  close(out[0]);
  rusage usage{};
  if (pid < 0 || wait4(pid, &result.status, 0, &usage) < 0) {
    result.status = -1;
    return result;
  }
  result.wall_ms = NowMs() - start;
  result.cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                  (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
  result.max_rss_kib = usage.ru_maxrss;
  return result;
}

void Serve(int request_fd, int reply_fd) {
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

}  // namespace

bool Succeeded(int status) {
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int ExitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TLauncher::TLauncher() {
  int to_child[2], from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0) {
    std::perror("bench: pipe");
    std::exit(1);
  }
  pid_ = fork();
  if (pid_ < 0) {
    std::perror("bench: fork");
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

TLauncher::~TLauncher() {
  close(request_fd_);
  close(reply_fd_);
  waitpid(pid_, nullptr, 0);
}

TRunResult TLauncher::Run(const std::vector<std::string>& argv) {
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
    std::fputs("bench: the launcher stopped\n", stderr);
    std::exit(1);
  }
  return result;
}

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

std::vector<std::vector<std::string>> SplitCommands(
    const std::vector<std::string>& prefix,
    const std::vector<std::string>& files) {
  long prefix_cost = 0;
  for (const std::string& arg : prefix)
    prefix_cost += arg.size() + 1 + sizeof(char*);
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
      commands.push_back(prefix);
      used = prefix_cost;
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

}  // namespace tarnwick_bench
