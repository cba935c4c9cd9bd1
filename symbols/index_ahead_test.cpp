// Units read ahead on helper threads: an index that takes their readings
// must be the index that reads every unit itself, warnings, answers and
// kept readings alike.
#include "symbols/index_ahead.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "symbols/index_codec.h"
#include "symbols/symbol_index.h"
#include "symbols/testing/mem_project.h"

namespace tarnwick {
namespace {

struct TProjectCase {
  const char* name;
  int units;
  // Unit `i` of `units`, named U<i>.
  std::string (*text)(int i, int units);
};

std::string Uses(int i, int units) {
  return i + 1 < units ? "uses U" + std::to_string(i + 1) + ";\n" : "";
}

// A chain of units, each using the next, sharing an include.
std::string Chained(int i, int units) {
  const std::string n = std::to_string(i);
  return "unit U" + n + "; interface\n" + Uses(i, units) +
         "{$i common.inc}\n"
         "type T" +
         n +
         " = class Count: Integer; procedure Run; end;\n"
         "var V" +
         n + ": T" + n +
         ";\n"
         "implementation\n"
         "procedure T" +
         n + ".Run; begin Count := Shared + V" + n +
         ".Count; end;\n"
         "end.\n";
}

// Units that give warnings: a missing include, code that does not read
// as Pascal, an $IF that cannot be evaluated; one in another mode.
std::string Faulty(int i, int units) {
  const std::string n = std::to_string(i);
  std::string text = "unit U" + n + "; interface\n" + Uses(i, units);
  if (i % 3 == 0) text += "{$i missing" + n + ".inc}\n";
  if (i % 3 == 1) text += "{$mode delphi}\n";
  if (i % 4 == 2) text += "{$if sizeof(Foo) = 2}{$endif}\n";
  text += "var X" + n + ": Integer;\n";
  if (i % 2 == 0) text += "procedure ) ;\n";
  text += "implementation\nbegin X" + n + " := 1; end.\n";
  return text;
}

// The first unit uses every other, each of which gives warnings; it
// names the last one's variable, which the index looks for in the last
// used unit first.
std::string Fan(int i, int units) {
  if (i > 0) return Faulty(i, 0);
  std::string text = "unit U0; interface uses U1";
  for (int k = 2; k < units; ++k) text += ", U" + std::to_string(k);
  return text + ";\nvar Z: Integer;\nimplementation\nbegin Z := X" +
         std::to_string(units - 1) + "; end.\n";
}

const TProjectCase kCases[] = {
    {"chain", 24, Chained},
    {"faulty", 16, Faulty},
    {"fan", 12, Fan},
    {"one unit", 1, Chained},
};

std::unique_ptr<TMemProject> MakeProject(const TProjectCase& c) {
  auto project = std::make_unique<TMemProject>();
  project->Add("common.inc", "const Shared = 2;\n");
  for (int i = 0; i < c.units; ++i)
    project->Add("u" + std::to_string(i) + ".pas", c.text(i, c.units));
  return project;
}

std::vector<std::string> Paths(const TProjectCase& c) {
  std::vector<std::string> paths;
  for (int i = 0; i < c.units; ++i)
    paths.push_back(TMemProject::Path("u" + std::to_string(i) + ".pas"));
  return paths;
}

// Everything an index made of the units: each unit's record, what each of
// its names resolves to, and the warnings given. The index reads every
// unit whole, or with `by_name` only the first, and the rest up to their
// implementations as resolving its names reads them (which the helpers
// are told by the name of the second).
std::string Indexed(const TProjectCase& c, size_t helpers,
                    size_t* given = nullptr,
                    const std::string& cache_folder = "",
                    size_t* stored = nullptr, bool by_name = false) {
  std::unique_ptr<TMemProject> project = MakeProject(c);
  TUnitCache cache(cache_folder);
  TSymbolIndex index(project->Sources(), project->Sink(), &cache);
  std::vector<std::string> paths = Paths(c);
  std::vector<std::string> names;
  if (by_name) {
    paths.resize(1);
    if (c.units > 1) names.push_back("U1");
  }
  std::unique_ptr<TIndexAhead> ahead;
  if (helpers > 0) {
    ahead = std::make_unique<TIndexAhead>(
        paths, names, [&] { return project->HelperSources(); }, helpers,
        &cache);
    // A helper has read some before the index starts, so that its
    // readings are compared however busy the machine.
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // By name: one found and read by name as well.
    const size_t want = by_name && c.units > 1 ? 2 : 1;
    while (ahead->ready() < want && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    index.SetAhead(ahead.get());
  }
  // The first unit's names are resolved before the rest is read: the
  // units it uses are read up to their implementations first, from the
  // helpers' whole readings where they have them, and whole later.
  for (size_t i = 0; i < paths.size(); ++i) {
    const uint32_t u = index.LoadFile(paths[i]);
    if (i == 0) index.Resolve(u);
  }
  // Resolving reads more units (their interfaces, or the rest of one).
  std::string out;
  for (uint32_t u = 0; u < index.unit_count(); ++u) {
    index.Resolve(u);
    for (uint32_t s = 0; s < index.unit(u).steps.size(); ++s) {
      const TDeclRef d = index.StepDecl(u, s);
      if (d.valid()) {
        out += " " + std::to_string(s) + "->" + std::to_string(d.unit) + ":" +
               std::to_string(d.decl);
      }
    }
    out += "\n";
  }
  for (uint32_t u = 0; u < index.unit_count(); ++u) {
    TKeptReading kept;
    kept.index = index.unit(u);
    out += "unit " + std::to_string(u) + " " +
           std::to_string(
               std::hash<std::string>()(EncodeRecord(kept, index.names()))) +
           "\n";
  }
  index.SetAhead(nullptr);
  if (ahead) {
    ahead->Stop();
    if (given) *given = ahead->given();
  }
  if (stored) *stored = cache.stored();
  return out + project->warnings;
}

TEST(IndexAheadTest, ReadingsTakenFromHelpersAreTheIndexsOwn) {
  for (const TProjectCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string alone = Indexed(c, 0);
    for (size_t helpers : {1, 3}) {
      // Threads take turns differently each time.
      for (int round = 0; round < 5; ++round) {
        size_t given = 0;
        EXPECT_EQ(Indexed(c, helpers, &given), alone) << helpers;
        EXPECT_GT(given, 0u);
      }
    }
  }
}

TEST(IndexAheadTest, UnitsReadForOthersSakeAreFoundAndReadByHelpersToo) {
  for (const TProjectCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string alone = Indexed(c, 0, nullptr, "", nullptr, true);
    for (size_t helpers : {1, 3}) {
      for (int round = 0; round < 5; ++round) {
        size_t given = 0;
        EXPECT_EQ(Indexed(c, helpers, &given, "", nullptr, true), alone)
            << helpers;
        if (c.units > 1) {
          EXPECT_GE(given, 2u);
        }
      }
    }
  }
}

TEST(IndexAheadTest, ReadingsTakenFromHelpersAreKeptAsTheIndexWouldKeepThem) {
  char pattern[] = "/tmp/tarnwick-index-ahead-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  const std::string folder = root + "/symbols";
  const TProjectCase& c = kCases[0];
  const std::string alone = Indexed(c, 0);
  size_t given = 0, stored = 0;
  EXPECT_EQ(Indexed(c, 1, &given, folder, &stored), alone);
  EXPECT_GT(given, 0u);
  // Every unit whole, and some up to their implementations as well, read
  // by the index where the helpers had not read them yet.
  EXPECT_GE(stored, static_cast<size_t>(c.units));
  // The next run takes every unit from the cache, to the same answers.
  std::unique_ptr<TMemProject> project = MakeProject(c);
  TUnitCache cache(folder);
  {
    TSymbolIndex index(project->Sources(), project->Sink(), &cache);
    for (const std::string& path : Paths(c)) index.LoadFile(path);
  }
  EXPECT_EQ(cache.loaded(), static_cast<size_t>(c.units));
  EXPECT_EQ(Indexed(c, 0, nullptr, folder), alone);
  std::filesystem::remove_all(root);
}

TEST(IndexAheadTest, WithoutHelpersEveryUnitIsTheTakersToRead) {
  const std::vector<std::string> paths = {"Z:\\p\\a.pas", "Z:\\p\\b.pas"};
  // No sources to be had: no helper.
  TIndexAhead none(
      paths, {}, [] { return nullptr; }, 2, nullptr);
  EXPECT_EQ(none.helpers(), 0u);
  EXPECT_FALSE(none.Take(paths[0]).has_value());
  // A unit never wanted, and one taken after Stop.
  TMemProject project;
  project.Add("a.pas", "unit A; interface implementation end.\n");
  project.Add("b.pas", "unit B; interface implementation end.\n");
  TIndexAhead ahead(
      paths, {}, [&] { return project.HelperSources(); }, 1, nullptr);
  EXPECT_FALSE(ahead.Take("Z:\\p\\c.pas").has_value());
  ahead.Stop();
  const size_t given_before = ahead.given();
  ahead.Take(paths[0]);
  ahead.Take(paths[1]);
  EXPECT_LE(ahead.given(), given_before + 2);
  EXPECT_EQ(ahead.ready(), 0u);
}

}  // namespace
}  // namespace tarnwick
