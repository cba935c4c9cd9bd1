/*
 * Checks that a walk with a TScanAhead helper gives the same units, uses clauses, compiled units,
 * missing names and warnings as a walk without one, and that the helper really read some of the
 * units. Walked runs WalkProject over an in-memory project and prints everything it found as text,
 * so two walks can be compared as strings. AheadOver builds a helper over a single unit file, for
 * checking Take and started directly. The helper always gets its own file system and finder with
 * the same files and settings as the walk's, because TScanAhead owns both.
 */
#include "engine/scan_ahead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/unit_walk.h"
#include "pascal/targets.h"
#include "platform/mem_file_system.h"

namespace tarnwick {
namespace {

// Two unit folders, so that units split between them are found by searching in order.
TProjectConfig Config() {
  TProjectConfig config;
  config.main_source = "Z:\\p\\App.dpr";
  config.unit_path = {"Z:\\lib1", "Z:\\lib2"};
  config.include_path = {"Z:\\inc"};
  return config;
}

// Everything a walk gives, one line a fact, and its warnings; `*given`:
// how many units the helper read for it.
std::string Walked(TFileSystem& fs, std::unique_ptr<TFileSystem> helper_fs,
                   size_t* given = nullptr) {
  const TProjectConfig config = Config();
  TUnitFinder finder(fs, config, "Z:\\p", TLookupRules::kFreePascal);
  TTarget target;
  std::string error;
  EXPECT_TRUE(MakeTarget("fpc-linux-x86_64", &target, &error)) << error;
  TDefines defines = target.defines;
  std::unique_ptr<TScanAhead> ahead;
  TWalkOptions options;
  // With no helper file system the walk reads every unit itself; the walk's result is the baseline
  // that the helped walks must match.
  if (helper_fs) {
    // Built with the same config, project folder and lookup rules as the walk's finder, so the
    // helper's scans match the ones the walk would make.
    auto helper = std::make_unique<TUnitFinder>(*helper_fs, config, "Z:\\p",
                                                TLookupRules::kFreePascal);
    ahead = std::make_unique<TScanAhead>(
        std::move(helper_fs), std::move(helper), defines, target.dialect);
    options.ahead = ahead.get();
    // The walk waits after its first unit until the helper has read one,
    // so that the helper's scans are compared however busy the machine.
    options.progress = [&ahead](size_t read, size_t known) {
      // The wait happens only once, after the first unit, and only when there is a second unit for
      // the helper to read.
      if (read != 1 || known < 2) return;
      // The wait is capped at ten seconds, so a helper that never reads anything lets the walk
      // finish; the test then fails on `given` instead of hanging.
      const auto until =
          std::chrono::steady_clock::now() + std::chrono::seconds(10);
      // Polls ready() every 100 microseconds; each call takes the helper's mutex.
      while (ahead->ready() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    };
  }
  std::string out;
  TWalkResult walk = WalkProject(
      finder, config.main_source, "APP", defines, target.dialect,
      [&](const std::string& path, int line, const std::string& text) {
        // One line per warning, as "warning <path>:<line> <text>".
        out +=
            "warning " + path + ":" + std::to_string(line) + " " + text + "\n";
      },
      options);
  for (const TWalkUnit& u : walk.units) {
    // One line per unit: the interface uses as name@line, a slash, then the implementation uses.
    out += "unit " + u.name + " " + u.path + ":";
    for (const TUsesEntry& e : u.interface_uses)
      out += " " + e.name + "@" + std::to_string(e.line);
    out += " /";
    for (const TUsesEntry& e : u.implementation_uses)
      out += " " + e.name + "@" + std::to_string(e.line);
    out += "\n";
  }
  for (const TCompiledUnit& u : walk.compiled)
    out += "compiled " + u.name + " " + u.path + "\n";
  for (const std::string& name : walk.missing) out += "missing " + name + "\n";
  if (ahead) {
    // Stop joins the helper before given() is read, so no Take can still be running and the count
    // is final.
    ahead->Stop();
    if (given) *given = ahead->given();
  }
  return out;
}

// A walk with a helper reading ahead gives exactly what one without gives,
// whichever thread reads which unit.
TEST(ScanAhead, WalksAsWithout) {
  struct Case {
    const char* label;
    std::function<void(TMemFileSystem&)> files;
  };
  const Case cases[] = {
      {"many units sharing an include",
       [](TMemFileSystem& fs) {
         std::string uses = "program App; uses";
         // Builds "uses U0, U1, …": the comma goes before every name except the first.
         for (int i = 0; i < 40; ++i)
           uses += std::string(i ? "," : "") + " U" + std::to_string(i);
         fs.AddFile("Z:\\p\\App.dpr", uses + "; begin end.");
         fs.AddFile("Z:\\inc\\common.inc", "{$DEFINE SHARED}\n");
         for (int i = 0; i < 40; ++i) {
           std::string text = "unit U" + std::to_string(i) +
                              ";\n{$I common.inc}\ninterface\nuses V" +
                              std::to_string(i % 7);
           // Every third unit uses a W unit only under SHARED, which comes from the shared
           // include, so the scan must carry the include's define through to the uses clause.
           if (i % 3 == 0) text += "{$IFDEF SHARED}, W" + std::to_string(i);
           if (i % 3 == 0) text += "{$ENDIF}";
           // Implementation uses form a ring in which each unit names the next, and U39 names U0.
           text += ";\nimplementation\nuses U" + std::to_string((i + 1) % 40) +
                   ";\nend.\n";
           // i % 2 alternates the folders: U0 goes in lib1, U1 in lib2, and so on.
           fs.AddFile("Z:\\lib" + std::to_string(1 + i % 2) + "\\U" +
                          std::to_string(i) + ".pas",
                      text);
         }
         for (int i = 0; i < 7; ++i) {
           fs.AddFile("Z:\\lib2\\V" + std::to_string(i) + ".pp",
                      "unit V" + std::to_string(i) +
                          "; interface implementation end.");
         }
         // Only W3 has a file, and it is a compiled one; no other W unit has any file.
         fs.AddFile("Z:\\lib1\\w3.ppu", "");
       }},
      {"a unit's own unit path",
       [](TMemFileSystem& fs) {
         // Each {$UNITPATH} adds to the search for the file that holds it; from Z:\p\sub,
         // ../../other names Z:\other.
         fs.AddFile("Z:\\p\\App.dpr",
                    "program App; {$UNITPATH sub} uses A, B, C; begin end.");
         fs.AddFile("Z:\\p\\sub\\A.pas",
                    "unit A; {$UNITPATH ../../other} interface uses B, D; "
                    "implementation end.");
         fs.AddFile("Z:\\other\\B.pas",
                    "unit B; interface implementation end.");
         fs.AddFile("Z:\\other\\C.pas",
                    "unit C; interface implementation end.");
         fs.AddFile("Z:\\p\\sub\\D.pas",
                    "unit D; interface implementation end.");
       }},
      {"units beside the main file, read while the unit path is listed",
       [](TMemFileSystem& fs) {
         // Both, Twin and Beside lie in the project's folder, and Twin in
         // the unit path as well; Far lies only there, Given is named by
         // its path, and Made is only compiled beside the main file.
         fs.AddFile("Z:\\p\\App.dpr",
                    "program App; uses Far, Beside, Twin, Made,\n"
                    "Given in 'lib1\\Given.pas', Both; begin end.");
         fs.AddFile("Z:\\p\\beside.pas",
                    "unit Beside; interface uses Twin; implementation end.");
         fs.AddFile("Z:\\p\\Twin.pp",
                    "unit Twin; interface uses Far; implementation end.");
         fs.AddFile("Z:\\lib1\\Twin.pas",
                    "unit Twin; interface uses Gone; implementation end.");
         fs.AddFile("Z:\\p\\Both.pas",
                    "unit Both; interface implementation uses Beside; end.");
         fs.AddFile("Z:\\lib2\\Far.pas",
                    "unit Far; interface implementation end.");
         fs.AddFile("Z:\\p\\lib1\\Given.pas",
                    "unit Given; interface implementation end.");
         fs.AddFile("Z:\\p\\made.ppu", "");
       }},
      {"warnings, missing includes and units",
       [](TMemFileSystem& fs) {
         // Gone has no file anywhere.
         fs.AddFile("Z:\\p\\App.dpr", "program App; uses A, B, Gone; end.");
         // The include nosuch.inc has no file.
         fs.AddFile("Z:\\lib1\\A.pas",
                    "unit A; {$I nosuch.inc} interface uses B;\n"
                    "{$IF 2} {$ENDIF} implementation end.");
         // The {$IFDEF X} has no {$ENDIF}.
         fs.AddFile("Z:\\lib2\\B.pas",
                    "unit B; interface {$IFDEF X} uses A; implementation "
                    "end.");
       }},
  };
  for (const Case& c : cases) {
    TMemFileSystem alone;
    c.files(alone);
    const std::string want = Walked(alone, nullptr);
    EXPECT_NE(want.find("unit APP"), std::string::npos) << c.label;
    // Which thread reads which unit varies from run to run.
    for (int run = 0; run < 10; ++run) {
      // Two file systems holding the same files: the helper takes ownership of its own, and the
      // walk keeps the other.
      TMemFileSystem walking;
      auto helping = std::make_unique<TMemFileSystem>();
      c.files(walking);
      c.files(*helping);
      size_t given = 0;
      EXPECT_EQ(Walked(walking, std::move(helping), &given), want) << c.label;
      // This can hold on a busy machine because of the wait in `progress`.
      EXPECT_GT(given, 0u) << c.label << ": the helper read no unit";
    }
  }
}

// A helper over a project of the one unit file `path`, holding `text`.
std::unique_ptr<TScanAhead> AheadOver(const std::string& path,
                                      const std::string& text) {
  // The finder keeps a reference to *fs; moving the unique_ptr into the helper moves only the
  // pointer, so the object the finder refers to stays where it is.
  auto fs = std::make_unique<TMemFileSystem>();
  fs->AddFile(path, text);
  TTarget target;
  std::string error;
  EXPECT_TRUE(MakeTarget("fpc-linux-x86_64", &target, &error)) << error;
  auto finder = std::make_unique<TUnitFinder>(*fs, Config(), "Z:\\p",
                                              TLookupRules::kFreePascal);
  return std::make_unique<TScanAhead>(std::move(fs), std::move(finder),
                                      target.defines, target.dialect);
}

TEST(ScanAhead, GivesOnlyWhatItWasAskedAndHasNotGivenAway) {
  std::unique_ptr<TScanAhead> helper = AheadOver(
      "Z:\\lib1\\A.pas", "unit A; interface uses B; implementation end.");
  TScanAhead& ahead = *helper;
  // The path has no entry in states_, so Take returns nothing without waiting.
  EXPECT_FALSE(ahead.Take("Z:\\lib1\\A.pas")) << "never wanted";
  ahead.Want("Z:\\lib1\\A.pas");
  // Taken either as read by the helper, or as the walk's own to read.
  std::optional<TUnitScan> scan = ahead.Take("Z:\\lib1\\A.pas");
  if (scan) {
    ASSERT_EQ(scan->clauses.interface_uses.size(), 1u);
    EXPECT_EQ(scan->clauses.interface_uses[0].name, "B");
  }
  // Either way the unit now stands as taken, so a second Take finds no scan.
  EXPECT_FALSE(ahead.Take("Z:\\lib1\\A.pas")) << "taken already";
  ahead.Want("Z:\\lib1\\A.pas");
  // try_emplace finds the existing entry, so the second Want does not queue the unit again.
  EXPECT_FALSE(ahead.Take("Z:\\lib1\\A.pas")) << "wanted again";
  ahead.Stop();
  // After Stop, Want returns before adding any entry, so the Take below finds none.
  ahead.Want("Z:\\lib1\\B.pas");
  EXPECT_FALSE(ahead.Take("Z:\\lib1\\B.pas")) << "after Stop";
}

TEST(ScanAhead, SaysItStartedAfterStop) {
  // The walk takes in the helper's lookups after stopping it, and only
  // from a helper that started: Stop must not make it forget.
  std::unique_ptr<TScanAhead> helper =
      AheadOver("Z:\\lib1\\A.pas", "unit A; interface implementation end.");
  TScanAhead& ahead = *helper;
  // started_ is set only when Want creates the thread.
  EXPECT_FALSE(ahead.started()) << "nothing wanted yet";
  ahead.Want("Z:\\lib1\\A.pas");
  EXPECT_TRUE(ahead.started());
  ahead.Stop();
  // Stop joins the thread but leaves started_ unchanged.
  EXPECT_TRUE(ahead.started()) << "after Stop";
}

}  // namespace
}  // namespace tarnwick
