// Times the unit walk into the unit list window's sorted list box against
// the same walk into a plain string list, in one process, alternating, with
// the window shown and the application's message pump installed for both,
// so the difference is what the list box costs. A report: the exit status
// is 0 whatever the figures, 1 when the walk could not run, 2 on bad usage.
//
//   bench_listbox [--reps N] PROJECT
//
// PROJECT is a host path to a project file (bench/out/gen-10000/P.DPR).
// Target: the list box walk costs at most 2x the plain one.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_process.h"
#include "forms/ouunits.h"
#include "parser/project.h"
#include "parser/state.h"
#include "parser/walk.h"
#include "platform/file_system.h"
#include "platform/string_list.h"
#include "ui/application.h"
#include "ui/list_box.h"
#include "ui/status_bar.h"

namespace tarnwick {
namespace {

using tarnwick_bench::Median;
using tarnwick_bench::NowMs;

constexpr double kMaxRatio = 2.0;

// The walk of `project` into `found`, in milliseconds; `found` is emptied
// again afterwards, outside the time.
double TimeWalk(const TProjectInfo& project, TStrings& found,
                TStatusBar* status_bar) {
  TStringList missing(true, TDuplicates::kIgnore);
  const double start = NowMs();
  WalkProjectUnits(project.RootUnit(), project.ProjectSearchPath, found,
                   missing, status_bar, TOpenUnitForm::kUnitPanel);
  const double elapsed = NowMs() - start;
  found.Clear();
  QApplication::processEvents();
  return elapsed;
}

void Report(const std::string& project_path, int units, int reps,
            double plain_ms, double list_box_ms) {
  const double ratio = list_box_ms / plain_ms;
  std::printf(
      "\nWalk of %s (%d units) with the message pump, medians of %d "
      "alternating runs after one warm-up each:\n",
      project_path.c_str(), units, reps);
  std::printf("  into a plain string list   %9.1f ms\n", plain_ms);
  std::printf("  into the sorted list box   %9.1f ms\n", list_box_ms);
  std::printf("  ratio                      %9.2fx\n", ratio);
  std::printf(
      "\nTarget:\n  %s list box walk %.2fx the plain walk, at most "
      "%.0fx\n",
      tarnwick_bench::Verdict(ratio <= kMaxRatio), ratio, kMaxRatio);
}

void Run(const std::string& project_path, int reps) {
  const std::filesystem::path host_path =
      std::filesystem::absolute(project_path);
  // A generated project's search path is relative to its folder.
  FileSystem().SetCurrentDir(
      FileSystem().FromHostPath(host_path.parent_path().string()));
  const TProjectInfo project =
      TProjectInfo::Open(FileSystem().FromHostPath(host_path.string()));

  TOpenUnitForm* form = Application().CreateForm<TOpenUnitForm>(nullptr);
  form->show();
  QApplication::processEvents();
  TStrings& list_box = form->UnitListBox()->Items();
  TStringList plain;

  // One warm-up of each fills the file and directory caches.
  TimeWalk(project, plain, form->StatusBar1());
  TimeWalk(project, list_box, form->StatusBar1());
  TStringList found;
  TStringList missing;
  WalkProjectUnits(project.RootUnit(), project.ProjectSearchPath, found,
                   missing, nullptr, 0);
  if (found.Count() == 0) throw std::runtime_error("the walk found no units");

  std::vector<double> plain_ms, list_box_ms;
  for (int rep = 0; rep < reps; ++rep) {
    // Alternating which goes first, so drift hits both alike.
    if (rep % 2 == 0) {
      plain_ms.push_back(TimeWalk(project, plain, form->StatusBar1()));
      list_box_ms.push_back(TimeWalk(project, list_box, form->StatusBar1()));
    } else {
      list_box_ms.push_back(TimeWalk(project, list_box, form->StatusBar1()));
      plain_ms.push_back(TimeWalk(project, plain, form->StatusBar1()));
    }
    std::fprintf(stderr,
                 "bench_listbox: run %d: plain %.1f ms, list box %.1f ms\n",
                 rep + 1, plain_ms.back(), list_box_ms.back());
  }
  Report(project_path, found.Count(), reps, Median(plain_ms),
         Median(list_box_ms));
}

int Usage() {
  std::fprintf(stderr, "usage: bench_listbox [--reps N] PROJECT\n");
  return 2;
}

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) {
  int reps = 7;
  std::string project_path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--reps" && i + 1 < argc) {
      reps = std::max(1, std::atoi(argv[++i]));
    } else if (project_path.empty() && arg.rfind("--", 0) != 0) {
      project_path = arg;
    } else {
      return tarnwick::Usage();
    }
  }
  if (project_path.empty()) return tarnwick::Usage();

  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt_application(argc, argv);
  // The application object installs the message pump the walk runs.
  tarnwick::CreateApplication();
  tarnwick::InitializeParserUnit();
  int status = 0;
  try {
    tarnwick::Run(project_path, reps);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_listbox: %s\n", error.what());
    status = 1;
  }
  tarnwick::DestroyApplication();
  tarnwick::FinalizeParserUnit();
  return status;
}
