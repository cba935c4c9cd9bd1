// Times the unit walk into the unit list window's sorted list box against
// the same walk into a plain string list, in one process, alternating, with
// the window shown and the application's message pump installed for both,
// so the difference is what the list box costs. A report: the exit status
// is 0 whatever the figures, and 1 only when the walk could not run.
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

constexpr double kMaxRatio = 2.0;

double NowMs() {
  using Ms = std::chrono::duration<double, std::milli>;
  return Ms(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int main(int argc, char** argv) {
  // The application object installs the message pump the walk runs.
  CreateApplication();
  InitializeParserUnit();
  int status = 0;
  try {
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

    auto walk = [&](TStrings& found) {
      TStringList missing(true, TDuplicates::kIgnore);
      const double start = NowMs();
      WalkProjectUnits(project.RootUnit(), project.ProjectSearchPath, found,
                       missing, form->StatusBar1(), TOpenUnitForm::kUnitPanel);
      const double elapsed = NowMs() - start;
      found.Clear();
      QApplication::processEvents();
      return elapsed;
    };

    // One warm-up of each fills the file cache and the directory cache.
    walk(plain);
    walk(list_box);
    int units = 0;
    {
      TStringList missing(true, TDuplicates::kIgnore);
      WalkProjectUnits(project.RootUnit(), project.ProjectSearchPath, plain,
                       missing, nullptr, 0);
      units = plain.Count();
      plain.Clear();
    }
    if (units == 0) throw std::runtime_error("the walk found no units");

    std::vector<double> plain_ms, list_box_ms;
    for (int rep = 0; rep < reps; ++rep) {
      // Alternating, each first in turn, so drift hits both alike.
      if (rep % 2 == 0) {
        plain_ms.push_back(walk(plain));
        list_box_ms.push_back(walk(list_box));
      } else {
        list_box_ms.push_back(walk(list_box));
        plain_ms.push_back(walk(plain));
      }
      std::fprintf(stderr,
                   "bench_listbox: run %d: plain %.1f ms, list box %.1f ms\n",
                   rep + 1, plain_ms.back(), list_box_ms.back());
    }
    const double plain_median = Median(plain_ms);
    const double list_box_median = Median(list_box_ms);
    const double ratio = list_box_median / plain_median;
    std::printf(
        "\nWalk of %s (%d units) with the message pump, medians of %d "
        "alternating runs after one warm-up each:\n",
        project_path.c_str(), units, reps);
    std::printf("  into a plain string list   %9.1f ms\n", plain_median);
    std::printf("  into the sorted list box   %9.1f ms\n", list_box_median);
    std::printf("  ratio                      %9.2fx\n", ratio);
    std::printf(
        "\nTarget:\n  %s list box walk %.2fx the plain walk, at most "
        "%.0fx\n",
        ratio <= kMaxRatio ? "PASS" : "FAIL", ratio, kMaxRatio);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_listbox: %s\n", error.what());
    status = 1;
  }
  DestroyApplication();
  FinalizeParserUnit();
  return status;
}

}  // namespace
}  // namespace tarnwick

int Usage() {
  std::fprintf(stderr, "usage: bench_listbox [--reps N] PROJECT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int reps = 7;
  std::string project_path;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--reps" && i + 1 < argc) {
      reps = std::max(1, std::atoi(argv[++i]));
    } else if (project_path.empty() && arg.rfind("--", 0) != 0) {
      project_path = arg;
    } else {
      return Usage();
    }
  }
  if (project_path.empty()) return Usage();

  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt_application(argc, argv);
  return tarnwick::Run(project_path, reps);
}
