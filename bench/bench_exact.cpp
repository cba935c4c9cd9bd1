// Times exact mode as whole processes with a warm file cache, each case
// beside its peer in the same loop. A report: the exit status is 0
// whatever the figures, and 1 only when a case could not be run at all.
//
//   bench_exact [--reps N] TARNWICK LABEL PROJECT READ_LIST [ARG...]
//               [-- LABEL PROJECT READ_LIST [ARG...]]...
//
// For each case (ARGs, such as --define x86_64, go to every tarnwick run),
// cold (--no-cache: every source read), first (the scan cache emptied
// before the run, which reads every source and writes the cache) and warm
// (a second run, from the cache; $XDG_CACHE_HOME names its folder):
//   - `tarnwick units --exact PROJECT` against `cat` of every file the
//     walk reads (READ_LIST: one host path a line, unit and include files
//     alike). Target: at most 2x cat.
//   - `tarnwick find --exact PROJECT TEXT` of texts that occur nowhere
//     against `grep -F -i` of them over the unit files (`units --exact
//     --paths`), both writing into a pipe. Target: no slower than grep.
//     Its warm run follows a first one, which kept what a search keeps
//     (a walk alone keeps less): that is a user's second search.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_process.h"

namespace {

using namespace tarnwick_bench;

constexpr double kMaxUnitsToCat = 2.0;
constexpr double kMaxFindToGrep = 1.0;

// Texts that occur in no unit, in any letter case: a mixed-case word, and
// upper-case letters with underscores, which grep's case-blind search
// passes over quickly.
const char* const kNowhere[] = {"TarnwickNowhere", "ZZ_NOT_THERE_ZZ"};

struct TCase {
  std::string label;
  std::string project;
  std::string read_list;
  std::vector<std::string> args;
};

// One timed tool: its commands (several when a file list is split to fit
// the exec limit) and the exit code each run must give; `before`, when
// given, runs untimed before each run.
struct TTool {
  TTool(std::string n, std::vector<std::vector<std::string>> c, int want,
        std::vector<std::string> b = {})
      : name(std::move(n)),
        commands(std::move(c)),
        want_exit(want),
        before(std::move(b)) {}

  std::string name;
  std::vector<std::vector<std::string>> commands;
  int want_exit;
  std::vector<std::string> before;
  std::vector<double> ms;
  std::vector<double> cpu_ms;
};

bool RunTool(TLauncher& launcher, TTool& tool, bool keep) {
  if (!tool.before.empty()) launcher.Run(tool.before);
  double total = 0, cpu = 0;
  for (const auto& command : tool.commands) {
    TRunResult r = launcher.Run(command);
    if (ExitCode(r.status) != tool.want_exit) {
      std::fprintf(stderr, "bench_exact: %s exited with status %d\n",
                   tool.name.c_str(), ExitCode(r.status));
      return false;
    }
    total += r.wall_ms;
    cpu += r.cpu_ms;
  }
  if (keep) {
    tool.ms.push_back(total);
    tool.cpu_ms.push_back(cpu);
  }
  return true;
}

struct TRow {
  std::string label;
  std::string what;  // "units" or the text searched
  double tarnwick = 0;
  double peer = 0;
  double tarnwick_cpu = 0;
  double peer_cpu = 0;
  double target = 0;
  const char* peer_name = "";
};

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

size_t BytesOf(const std::vector<std::string>& files) {
  size_t bytes = 0;
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (in) bytes += static_cast<size_t>(in.tellg());
  }
  return bytes;
}

bool CaseBench(TLauncher& launcher, const std::string& tarnwick, const TCase& c,
               int reps, std::vector<TRow>& rows) {
  std::vector<std::string> paths_command = {tarnwick, "units", "--exact",
                                            "--paths"};
  paths_command.insert(paths_command.end(), c.args.begin(), c.args.end());
  paths_command.push_back(c.project);
  std::optional<std::string> paths = Capture(paths_command);
  if (!paths) return false;
  const std::vector<std::string> units = Lines(*paths);
  const std::vector<std::string> read = ReadLines(c.read_list);
  if (units.empty() || read.empty()) return false;
  std::printf("%s: %zu unit files (%.1f MiB), %zu files read (%.1f MiB)\n",
              c.label.c_str(), units.size(), BytesOf(units) / 1048576.0,
              read.size(), BytesOf(read) / 1048576.0);

  auto exact = [&](std::vector<std::string> command) {
    command.insert(command.begin(), tarnwick);
    command.insert(command.end() - 1, c.args.begin(), c.args.end());
    return command;
  };
  // Each run of `first` starts without the cache's files.
  const char* cache_home = std::getenv("XDG_CACHE_HOME");
  const std::vector<std::string> forget = {
      "/bin/sh", "-c", "rm -f \"$0\"/tarnwick/scans-*",
      cache_home != nullptr ? cache_home : "/nonexistent"};
  // The tools in the order they take turns, and the rows: our tool, its
  // peer and the target.
  std::vector<TTool> tools;
  struct TPair {
    std::string what;
    size_t ours;
    size_t peer;
    double target;
    const char* peer_name;
  };
  std::vector<TPair> pairs;
  auto add = [&](TTool tool) {
    tools.push_back(std::move(tool));
    return tools.size() - 1;
  };
  const size_t cat = add({"cat", SplitCommands({"cat", "--"}, read), 0});
  const std::vector<std::string> units_command =
      exact({"units", "--exact", c.project});
  std::vector<std::string> units_cold = units_command;
  units_cold.insert(units_cold.begin() + 2, "--no-cache");
  pairs.push_back({"units cold", add({"units cold", {units_cold}, 0}), cat,
                   kMaxUnitsToCat, "cat"});
  pairs.push_back({"units first",
                   add({"units first", {units_command}, 0, forget}), cat,
                   kMaxUnitsToCat, "cat"});
  pairs.push_back({"units warm", add({"units warm", {units_command}, 0}), cat,
                   kMaxUnitsToCat, "cat"});
  for (const char* text : kNowhere) {
    const size_t grep =
        add({"grep",
             SplitCommands({"grep", "-F", "-i", "-e", text, "--"}, units), 1});
    std::vector<std::string> find = exact({"find", "--exact", c.project});
    find.push_back(text);
    std::vector<std::string> find_cold = find;
    find_cold.insert(find_cold.begin() + 2, "--no-cache");
    pairs.push_back({std::string("find cold ") + text,
                     add({"find cold", {find_cold}, 1}), grep, kMaxFindToGrep,
                     "grep -F -i"});
    pairs.push_back({std::string("find first ") + text,
                     add({"find first", {find}, 1, forget}), grep,
                     kMaxFindToGrep, "grep -F -i"});
    pairs.push_back({std::string("find warm ") + text,
                     add({"find warm", {find}, 1}), grep, kMaxFindToGrep,
                     "grep -F -i"});
  }
  // Every tool in one loop, so that a slow spell of the machine falls on
  // all of them alike; rep 0 warms the caches.
  for (int rep = 0; rep <= reps; ++rep) {
    for (TTool& tool : tools) {
      if (!RunTool(launcher, tool, rep > 0)) return false;
    }
  }
  for (const TPair& pair : pairs) {
    const TTool& ours = tools[pair.ours];
    const TTool& peer = tools[pair.peer];
    rows.push_back({c.label, pair.what, Median(ours.ms), Median(peer.ms),
                    Median(ours.cpu_ms), Median(peer.cpu_ms), pair.target,
                    pair.peer_name});
  }
  return true;
}

int Usage() {
  std::fputs(
      "usage: bench_exact [--reps N] TARNWICK LABEL PROJECT READ_LIST "
      "[ARG...] [-- LABEL PROJECT READ_LIST [ARG...]]...\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  TLauncher launcher;  // first, while the driver is at its smallest

  int reps = 7;
  int i = 1;
  if (i + 1 < argc && std::string(argv[i]) == "--reps") {
    reps = std::atoi(argv[i + 1]);
    if (reps < 1) return Usage();
    i += 2;
  }
  if (i >= argc) return Usage();
  const std::string tarnwick = argv[i++];
  std::vector<TCase> cases;
  while (i < argc) {
    if (argc - i < 3) return Usage();
    TCase c{argv[i], argv[i + 1], argv[i + 2], {}};
    i += 3;
    while (i < argc && std::string(argv[i]) != "--")
      c.args.push_back(argv[i++]);
    if (i < argc) ++i;  // the "--"
    cases.push_back(std::move(c));
  }
  if (cases.empty()) return Usage();

  const char* lang = std::getenv("LC_ALL");
  if (!lang || !*lang) lang = std::getenv("LANG");
  std::printf("locale: %s\n", lang && *lang ? lang : "C (unset)");
  bool all_ran = true;
  std::vector<TRow> rows;
  for (const TCase& c : cases) {
    if (!CaseBench(launcher, tarnwick, c, reps, rows)) {
      std::fprintf(stderr, "bench_exact: case %s could not run\n",
                   c.label.c_str());
      all_ran = false;
    }
  }

  std::printf(
      "\nMedians of %d runs each after one warm-up, all the runs of a case "
      "taking turns.\n\n",
      reps);
  std::printf("%-10s %-31s %-10s %8s %8s %6s %8s %8s %6s  %s\n", "case", "run",
              "peer", "tw ms", "peer ms", "ratio", "tw cpu", "peer cpu",
              "ratio", "target (wall)");
  for (const TRow& r : rows) {
    const double ratio = r.tarnwick / r.peer;
    std::printf(
        "%-10s %-31s %-10s %8.1f %8.1f %5.2fx %8.1f %8.1f %5.2fx  <= %.1fx "
        "%s\n",
        r.label.c_str(), r.what.c_str(), r.peer_name, r.tarnwick, r.peer, ratio,
        r.tarnwick_cpu, r.peer_cpu, r.tarnwick_cpu / r.peer_cpu, r.target,
        Verdict(ratio <= r.target));
  }
  std::printf(
      "\n(cpu: user and system time, the commands' own work however busy the "
      "machine is; the targets are on wall time.)\n");
  return all_ran ? 0 : 1;
}
