// Times `tarnwick find` and `tarnwick replace --all` as whole processes with
// a warm file cache. A report: the exit status is 0 whatever the figures,
// and 1 only when a case could not be run at all.
//
//   bench_find [--reps N] TARNWICK [--search PROJECT [--cold]]
//              [--replace SMALL LARGE]
//
// --search: searches over the units of PROJECT against `grep -F` (-i for
// the case-blind search) and `rg -F` (likewise) on the same file list,
// which `tarnwick units --paths` gives, every tool writing into a pipe:
//   - two texts that occur nowhere: a mixed-case word, with and without
//     match case, and upper-case letters with underscores, which grep's
//     case-blind search passes over quickly. Target: no slower than grep
//     and rg.
//   - "begin", case-blind, with tens of thousands of hits, with -n for the
//     peers. Target: at most 1.5x grep.
// All of them run in turn, rep after rep.
//
// --cold (with --search): the case-blind no-hit search again, each run of
// each tool after the page cache was dropped (writing 3 to
// /proc/sys/vm/drop_caches, which needs root; skipped otherwise). Target:
// no slower than rg.
//
// --replace: `tarnwick replace --all --match-case` of "Needle" by "Thread"
// and back in two generated projects, the larger one holding 10x the
// occurrences. Target: 10x the work in at most 12x the time.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/bench_process.h"

namespace {

using namespace tarnwick_bench;

constexpr double kMaxTimeGrowth = 12.0;

// One search of the benchmark and its targets against the peers.
struct TSearchCase {
  const char* label;
  const char* text;
  bool match_case;
  bool many_hits;  // else it occurs in no unit, in any letter case
  double max_to_grep;
  double max_to_rg;  // 0: none
};

const TSearchCase kSearches[] = {
    {"nowhere, match case", "TarnwickNowhere", true, false, 1.0, 1.0},
    {"nowhere, ignore case", "TarnwickNowhere", false, false, 1.0, 1.0},
    {"NOWHERE_UPPER, ignore case", "TARNWICK_NO_SUCH_UNIT_NAME", false, false,
     1.0, 1.0},
    {"begin, ignore case", "begin", false, true, 1.5, 0},
};

// One timed tool: the commands to run (several when the file list is
// split to fit the exec limit) and the exit code each run must give.
struct TTool {
  // Every tool reports "nothing found" with exit code 1.
  TTool(std::string n, std::vector<std::vector<std::string>> c, int want = 1)
      : name(std::move(n)), commands(std::move(c)), want_exit(want) {}

  std::string name;
  std::vector<std::vector<std::string>> commands;
  int want_exit;
  std::vector<double> ms;
};

bool RunTool(TLauncher& launcher, TTool& tool, bool keep) {
  double total = 0;
  for (const auto& command : tool.commands) {
    TRunResult r = launcher.Run(command);
    if (ExitCode(r.status) != tool.want_exit) {
      std::fprintf(stderr, "bench_find: %s exited with status %d\n",
                   tool.name.c_str(), ExitCode(r.status));
      return false;
    }
    total += r.wall_ms;
  }
  if (keep) tool.ms.push_back(total);
  return true;
}

struct TSearchRow {
  const TSearchCase* search;
  double tarnwick = 0, grep = 0, rg = 0, rg_one_thread = 0;
};

bool SearchBench(TLauncher& launcher, const std::string& tarnwick,
                 const std::string& project, int reps,
                 std::vector<TSearchRow>& rows) {
  // Makes the cache, so that every timed run takes the list from it.
  std::optional<std::string> paths =
      Capture({tarnwick, "units", "--refresh", "--paths", project});
  if (!paths) return false;
  std::vector<std::string> files = Lines(*paths);
  // Writing the cache just changed the project's folder, and for a moment
  // its time stamps cannot prove that its listing still holds, so every
  // lookup there lists it again: a cost of the first seconds after a save,
  // not of a search. The timed runs start once that has passed.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  size_t bytes = 0;
  for (const std::string& file : files) {
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
      std::fseek(f, 0, SEEK_END);
      bytes += static_cast<size_t>(std::ftell(f));
      std::fclose(f);
    }
  }
  std::printf("Searches over %zu unit files (%.1f MiB) of %s\n", files.size(),
              bytes / 1048576.0, project.c_str());
  const char* lang = std::getenv("LC_ALL");
  if (!lang || !*lang) lang = std::getenv("LANG");
  std::printf("locale: %s\n", lang && *lang ? lang : "C (unset)");

  // Every search and its peers in one loop, so that a slow spell of the
  // machine falls on all of them alike.
  std::vector<std::vector<TTool>> modes;
  for (const TSearchCase& search : kSearches) {
    const std::string text = search.text;
    std::vector<std::string> find = {tarnwick, "find", project, text};
    std::vector<std::string> grep = {"grep", "-F", "-e", text, "--"};
    std::vector<std::string> rg = {"rg", "-F", "-e", text, "--"};
    std::vector<std::string> rg1 = {"rg", "-j1", "-F", "-e", text, "--"};
    if (search.match_case) {
      find.push_back("--match-case");
    } else {
      for (auto* peer : {&grep, &rg, &rg1})
        peer->insert(peer->begin() + 1, "-i");
    }
    if (search.many_hits) {
      for (auto* peer : {&grep, &rg, &rg1})
        peer->insert(peer->begin() + 1, "-n");
    }
    const int want = search.many_hits ? 0 : 1;
    modes.push_back({{"tarnwick find", {find}, want},
                     {"grep", SplitCommands(grep, files), want},
                     {"rg", SplitCommands(rg, files), want},
                     {"rg -j1", SplitCommands(rg1, files), want}});
  }
  for (int rep = 0; rep <= reps; ++rep) {  // rep 0 warms the caches
    for (std::vector<TTool>& tools : modes) {
      for (TTool& tool : tools) {
        if (!RunTool(launcher, tool, rep > 0)) return false;
      }
    }
  }
  for (size_t m = 0; m < modes.size(); ++m) {
    const std::vector<TTool>& tools = modes[m];
    rows.push_back({&kSearches[m], Median(tools[0].ms), Median(tools[1].ms),
                    Median(tools[2].ms), Median(tools[3].ms)});
  }
  return true;
}

// Empties the page cache, so that the next run reads from the disk.
bool DropCaches() {
  sync();
  FILE* f = std::fopen("/proc/sys/vm/drop_caches", "w");
  if (!f) return false;
  bool ok = std::fputs("3", f) >= 0;
  return std::fclose(f) == 0 && ok;
}

struct TColdRow {
  double tarnwick = 0, grep = 0, rg = 0;
};

bool ColdBench(TLauncher& launcher, const std::string& tarnwick,
               const std::string& project, int reps, TColdRow& row) {
  std::optional<std::string> paths =
      Capture({tarnwick, "units", "--paths", project});
  if (!paths) return false;
  std::vector<std::string> files = Lines(*paths);
  const std::string text = "TarnwickNowhere";
  std::vector<TTool> tools = {
      {"tarnwick find", {{tarnwick, "find", project, text}}},
      {"grep", SplitCommands({"grep", "-i", "-F", "-e", text, "--"}, files)},
      {"rg", SplitCommands({"rg", "-i", "-F", "-e", text, "--"}, files)}};
  for (int rep = 0; rep < reps; ++rep) {
    for (TTool& tool : tools) {
      if (!DropCaches()) return false;
      if (!RunTool(launcher, tool, true)) return false;
    }
  }
  row = {Median(tools[0].ms), Median(tools[1].ms), Median(tools[2].ms)};
  return true;
}

struct TReplaceRow {
  std::string project;
  size_t occurrences = 0;
  double ms = 0;
};

bool ReplaceBench(TLauncher& launcher, const std::string& tarnwick,
                  const std::string& project, int reps, TReplaceRow& row) {
  row.project = project;
  std::optional<std::string> found =
      Capture({tarnwick, "find", project, "Needle", "--match-case"});
  if (!found) return false;
  row.occurrences = Lines(*found).size();
  // There and back: each run replaces every occurrence, and the project
  // is as it was after each pair.
  TTool there{"tarnwick replace",
              {{tarnwick, "replace", project, "Needle", "Thread", "--all",
                "--match-case"}},
              0};
  TTool back{"tarnwick replace",
             {{tarnwick, "replace", project, "Thread", "Needle", "--all",
               "--match-case"}},
             0};
  for (int rep = 0; rep <= reps; ++rep) {
    if (!RunTool(launcher, there, rep > 0) || !RunTool(launcher, back, rep > 0))
      return false;
  }
  std::vector<double> all = there.ms;
  all.insert(all.end(), back.ms.begin(), back.ms.end());
  row.ms = Median(all);
  std::optional<std::string> after =
      Capture({tarnwick, "find", project, "Needle", "--match-case"});
  return after && Lines(*after).size() == row.occurrences;
}

int Usage() {
  std::fputs(
      "usage: bench_find [--reps N] TARNWICK [--search PROJECT [--cold]] "
      "[--replace SMALL LARGE]\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  TLauncher launcher;  // first, while the driver is at its smallest

  int reps = 7;
  bool cold = false;
  std::string tarnwick, search_project, small_project, large_project;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--reps" && i + 1 < argc) {
      reps = std::atoi(argv[++i]);
      if (reps < 1) return Usage();
    } else if (arg == "--cold") {
      cold = true;
    } else if (arg == "--search" && i + 1 < argc) {
      search_project = argv[++i];
    } else if (arg == "--replace" && i + 2 < argc) {
      small_project = argv[++i];
      large_project = argv[++i];
    } else if (tarnwick.empty()) {
      tarnwick = arg;
    } else {
      return Usage();
    }
  }
  if (tarnwick.empty() || (search_project.empty() && small_project.empty()))
    return Usage();

  bool all_ran = true;
  std::vector<TSearchRow> rows;
  if (!search_project.empty()) {
    if (!SearchBench(launcher, tarnwick, search_project, reps, rows)) {
      std::fputs("bench_find: the search case could not run\n", stderr);
      all_ran = false;
    }
  }
  TColdRow cold_row;
  bool cold_ran = false;
  if (cold && !search_project.empty()) {
    cold_ran = ColdBench(launcher, tarnwick, search_project, reps, cold_row);
    if (!cold_ran) {
      std::fputs(
          "bench_find: the cold case was skipped: dropping the page cache "
          "needs root\n",
          stderr);
    }
  }
  TReplaceRow small, large;
  bool replaced = false;
  if (!small_project.empty()) {
    replaced = ReplaceBench(launcher, tarnwick, small_project, reps, small) &&
               ReplaceBench(launcher, tarnwick, large_project, reps, large);
    if (!replaced) {
      std::fputs("bench_find: the replace case could not run\n", stderr);
      all_ran = false;
    }
  }

  std::printf(
      "\nMedians of %d runs each after one warm-up, all the runs of a "
      "case taking turns.\n",
      reps);
  if (!rows.empty()) {
    std::printf("\n%-28s %9s %9s %9s %9s %9s %9s\n", "search", "tarnwick",
                "grep ms", "rg ms", "rg -j1", "tw/grep", "tw/rg");
    for (const TSearchRow& r : rows) {
      std::printf("%-28s %9.1f %9.1f %9.1f %9.1f %8.2fx %8.2fx\n",
                  r.search->label, r.tarnwick, r.grep, r.rg, r.rg_one_thread,
                  r.tarnwick / r.grep, r.tarnwick / r.rg);
    }
  }
  if (cold_ran) {
    std::printf(
        "\ncold cache, ignore case: tarnwick %.1f ms, grep %.1f ms, rg %.1f "
        "ms: %.2fx grep, %.2fx rg\n",
        cold_row.tarnwick, cold_row.grep, cold_row.rg,
        cold_row.tarnwick / cold_row.grep, cold_row.tarnwick / cold_row.rg);
  }
  if (replaced) {
    std::printf("\n%-12s %12s %9s %12s\n", "replace --all", "occurrences", "ms",
                "us each");
    for (const TReplaceRow* r : {&small, &large}) {
      std::printf("%-13s %12zu %9.1f %12.2f\n", r == &small ? "small" : "large",
                  r->occurrences, r->ms, 1000 * r->ms / r->occurrences);
    }
  }

  std::printf("\nTargets:\n");
  for (const TSearchRow& r : rows) {
    const TSearchCase& c = *r.search;
    std::printf("  %s %s: tarnwick find %.2fx grep, at most %.1fx\n",
                Verdict(r.tarnwick / r.grep <= c.max_to_grep), c.label,
                r.tarnwick / r.grep, c.max_to_grep);
    if (c.max_to_rg > 0) {
      std::printf("  %s %s: tarnwick find %.2fx rg, at most %.1fx\n",
                  Verdict(r.tarnwick / r.rg <= c.max_to_rg), c.label,
                  r.tarnwick / r.rg, c.max_to_rg);
    }
  }
  if (cold_ran) {
    std::printf("  %s cold cache: tarnwick find %.2fx rg, at most 1.0x\n",
                Verdict(cold_row.tarnwick <= cold_row.rg),
                cold_row.tarnwick / cold_row.rg);
  }
  if (replaced) {
    double work = static_cast<double>(large.occurrences) / small.occurrences;
    double growth = large.ms / small.ms;
    std::printf(
        "  %s replace --all: %.0fx the occurrences in %.2fx the "
        "time, at most %.0fx\n",
        Verdict(growth <= kMaxTimeGrowth), work, growth, kMaxTimeGrowth);
  }
  return all_ran ? 0 : 1;
}
