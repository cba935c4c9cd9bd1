// Times `tarnwick units --refresh PROJECT` against `cat` of exactly the
// files that walk reads, as whole processes with a warm file cache, and
// checks the walk's targets. A report: the exit status is 0 whatever the
// figures, and 1 only when a case could not be run at all.
//
//   bench_walk [--reps N] [--scaling SMALL,LARGE]... [--memory SMALL,LARGE]
//              [--no-cat-target NAME]... TARNWICK NAME=PROJECT...
//
// Each --scaling names two cases whose walk times are compared (10x the
// work: at most 12x the time). --memory names two cases whose peak memory
// gives the memory each further unit costs: (peak of LARGE - peak of SMALL)
// / (units of LARGE - units of SMALL), under 512 bytes. The fixed start-up
// part cancels out, which a ratio of peaks would mostly measure. A case
// named by --no-cat-target is timed for its scaling only: a list of names
// found nowhere reads one file, which says nothing of the walk against cat.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_process.h"

namespace {

using namespace tarnwick_bench;

constexpr double kMaxWalkToCat = 3.0;
constexpr double kMaxTimeGrowth = 12.0;
constexpr double kMaxBytesPerUnit = 512;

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
  std::vector<std::vector<std::string>> cats = SplitCommands({"cat"}, files);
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

int Usage() {
  std::fputs(
      "usage: bench_walk [--reps N] [--scaling SMALL,LARGE]... "
      "[--memory SMALL,LARGE] [--no-cat-target NAME]... TARNWICK "
      "NAME=PROJECT...\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  TLauncher launcher;  // first, while the driver is at its smallest

  int reps = 7;
  std::vector<std::pair<std::string, std::string>> scalings;
  std::pair<std::string, std::string> memory;
  std::string tarnwick;
  std::set<std::string> no_cat_target;
  std::vector<TCase> cases;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--reps" && i + 1 < argc) {
      reps = std::atoi(argv[++i]);
      if (reps < 1) return Usage();
    } else if (arg == "--no-cat-target" && i + 1 < argc) {
      no_cat_target.insert(argv[++i]);
    } else if ((arg == "--scaling" || arg == "--memory") && i + 1 < argc) {
      std::string pair = argv[++i];
      size_t comma = pair.find(',');
      if (comma == std::string::npos) return Usage();
      std::pair<std::string, std::string> names(pair.substr(0, comma),
                                                pair.substr(comma + 1));
      if (arg == "--scaling") {
        scalings.push_back(names);
      } else {
        memory = names;
      }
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
    if (!c.ok || no_cat_target.count(c.name)) continue;
    double ratio = c.walk_ms / c.cat_ms;
    std::printf("  %s (a) %s: walk %.2fx cat, at most %.0fx\n",
                Verdict(ratio <= kMaxWalkToCat), c.name.c_str(), ratio,
                kMaxWalkToCat);
  }
  auto find_case = [&](const std::string& name) -> const TCase* {
    for (const TCase& c : cases) {
      if (c.ok && c.name == name) return &c;
    }
    return nullptr;
  };
  for (const auto& [small_name, large_name] : scalings) {
    const TCase* small = find_case(small_name);
    const TCase* large = find_case(large_name);
    if (!small || !large) {
      std::printf("  SKIP (b) %s / %s: the cases did not both run\n",
                  large_name.c_str(), small_name.c_str());
      continue;
    }
    double time_growth = large->walk_ms / small->walk_ms;
    std::printf("  %s (b) walk time %s / %s: %.2fx, at most %.0fx\n",
                Verdict(time_growth <= kMaxTimeGrowth), large->name.c_str(),
                small->name.c_str(), time_growth, kMaxTimeGrowth);
  }
  if (!memory.first.empty()) {
    const TCase* small = find_case(memory.first);
    const TCase* large = find_case(memory.second);
    if (!small || !large || large->units <= small->units) {
      std::printf("  SKIP (c) memory per unit: %s and %s did not both run\n",
                  memory.first.c_str(), memory.second.c_str());
    } else {
      double bytes = (large->walk_mib - small->walk_mib) * 1024 * 1024 /
                     static_cast<double>(large->units - small->units);
      std::printf(
          "  %s (c) walk peak memory per further unit, %s over %s: %.0f "
          "bytes, under %.0f\n",
          Verdict(bytes < kMaxBytesPerUnit), large->name.c_str(),
          small->name.c_str(), bytes, kMaxBytesPerUnit);
    }
  }
  return all_ran ? 0 : 1;
}
