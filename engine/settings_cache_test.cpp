/*
 * Tests TSettingsCache against an in-memory project, checking that kept settings are reused only
 * while nothing they came from has changed, and that they always match an uncached reading. It
 * also tests TSettingsQuestions' rules for what can be kept, the proofs of absence that the asking
 * file system records, and the SettingsStore codec's round trip and its refusal of cut or damaged
 * bytes.
 */
#include "engine/settings_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/settings_questions.h"
#include "engine/settings_store.h"
#include "platform/mem_file_system.h"
#include "platform/testing/temp_drive_c.h"

namespace tarnwick {
namespace {

constexpr const char* kCache = "Z:\\cache";

// A project whose settings come from its .lpi, a package it names, an
// environment variable and the user's package links (which are missing at
// first), with a package nowhere to be found for a warning.
void AddProject(TMemFileSystem& fs) {
  // The project requires B, which is found through its DefaultFilename, and Nowhere, which is not
  // found anywhere and so gives the warning the tests expect.
  fs.AddFile("Z:\\p\\app.lpi", R"xml(<?xml version="1.0"?>
<CONFIG>
  <ProjectOptions>
    <Version Value="12"/>
    <RequiredPackages>
      <Item>
        <PackageName Value="B"/>
        <DefaultFilename Value="../pk/b.lpk"/>
      </Item>
      <Item>
        <PackageName Value="Nowhere"/>
      </Item>
    </RequiredPackages>
    <Units>
      <Unit>
        <Filename Value="app.lpr"/>
      </Unit>
    </Units>
  </ProjectOptions>
  <CompilerOptions>
    <SearchPaths>
      <OtherUnitFiles Value="$Env(EXTRA)"/>
    </SearchPaths>
  </CompilerOptions>
</CONFIG>
)xml");
  fs.AddFile("Z:\\p\\app.lpr", "program app; begin end.");
  // B's usage options add $(PkgDir)src to the unit path and define USES_B, so editing either
  // changes the settings.
  fs.AddFile("Z:\\pk\\b.lpk", R"xml(<?xml version="1.0"?>
<CONFIG>
  <Package Version="5">
    <Name Value="B"/>
    <UsageOptions>
      <UnitPath Value="$(PkgDir)src"/>
      <CustomOptions Value="-dUSES_B"/>
    </UsageOptions>
  </Package>
</CONFIG>
)xml");
  fs.AddDir("Z:\\pk\\src");
  // These folders exist so that search paths changed by the cases resolve to real folders.
  for (const char* dir : {"Z:\\p\\extra", "Z:\\p\\more", "Z:\\elsewhere"})
    fs.AddDir(dir);
  // HOME points here, and .lazarus\packagefiles.xml is missing until a case adds it.
  fs.AddDir("Z:\\home\\u");
  fs.AddDir(kCache);
}

// One reading's whole result; equality compares status, config, warnings and detail, so kept and
// fresh readings must match on all four.
struct TReading {
  TProjectReadStatus status = TProjectReadStatus::kRead;
  TProjectConfig config;
  std::vector<std::string> warnings;
  std::string detail;
  bool operator==(const TReading&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TReading& r) {
  out << "status " << static_cast<int>(r.status) << " " << r.detail << "\n";
  for (const std::string& p : r.config.unit_path) out << "-Fu" << p << " ";
  for (const TSymbolChange& s : r.config.symbols) out << "-d" << s.name << " ";
  for (const std::string& w : r.warnings) out << "\n" << w;
  return out;
}

// Only the environment and the compiler's fpc, os and cpu are set; everything else stays at its
// default.
TProjectChoices Choices(const TMapEnvironment& env) {
  TProjectChoices choices;
  choices.environment = &env;
  choices.compiler.fpc = true;
  choices.compiler.os = "linux";
  choices.compiler.cpu = "x86_64";
  return choices;
}

// Reads Z:\p\app.lpi through a cache in `folder` ("" for none);
// `*afresh`: how often the files were about to be read afresh.
TReading Read(TMemFileSystem& fs, const TMapEnvironment& env,
              const std::string& folder, int* reused = nullptr,
              int* afresh = nullptr) {
  // A new cache for each call, so reused() counts only this reading.
  TSettingsCache cache(fs, folder, "test build");
  TReading r;
  int before_reading = 0;
  r.status = cache.Read(
      "Z:\\p\\app.lpi", Choices(env), &r.config,
      [&](const std::string& path, int line, const std::string& text) {
        r.warnings.push_back(path + ":" + std::to_string(line) + ": " + text);
      },
      &r.detail, [&] { ++before_reading; });
  if (reused != nullptr) *reused = cache.reused();
  if (afresh != nullptr) *afresh = before_reading;
  return r;
}

std::vector<std::string> CacheFiles(TMemFileSystem& fs) {
  std::vector<TFolderEntry> entries;
  fs.ListFolder(kCache, &entries);
  std::vector<std::string> names;
  for (const TFolderEntry& e : entries) names.push_back(e.name);
  return names;
}

// For each change, the first reading is fresh and writes a file, and it matches an uncached
// reading. After the change, the second reading must be reused only when nothing changed and must
// still equal an uncached reading; when it was not reused, a third reading must come from the file
// written again.
TEST(SettingsCache, KeptSettingsHoldUntilAnythingTheyCameFromChanges) {
  struct Case {
    const char* label;
    std::function<void(TMemFileSystem&, TMapEnvironment&)> change;
    bool reused;
    bool differs = true;  // the settings read now differ
  };
  const Case cases[] = {
      {"nothing changed", [](TMemFileSystem&, TMapEnvironment&) {}, true,
       false},
      {"the project file edited",
       [](TMemFileSystem& fs, TMapEnvironment&) {
         std::string text;
         fs.ReadFile("Z:\\p\\app.lpi", &text);
         // Adding ";more" to the unit path changes the settings, and Z:\p\more exists.
         text.replace(text.find("$Env(EXTRA)"), 11, "$Env(EXTRA);more");
         fs.AddFile("Z:\\p\\app.lpi", text);
       },
       false},
      {"the required package edited",
       [](TMemFileSystem& fs, TMapEnvironment&) {
         std::string text;
         fs.ReadFile("Z:\\pk\\b.lpk", &text);
         text.replace(text.find("-dUSES_B"), 8, "-dUSES_B2");
         fs.AddFile("Z:\\pk\\b.lpk", text);
       },
       false},
      {"a variable the options name changed",
       [](TMemFileSystem&, TMapEnvironment& env) {
         env.variables["EXTRA"] = "/elsewhere";
       },
       false},
      {"a variable that was not set is set",
       [](TMemFileSystem&, TMapEnvironment& env) {
         // LAZARUSDIR was unset before; the test expects that setting it means the settings are
         // read afresh.
         env.variables["LAZARUSDIR"] = "/laz";
       },
       false},
      {"the user's package links appear",
       [](TMemFileSystem& fs, TMapEnvironment&) {
         // The links let Nowhere resolve to b.lpk, which changes the warnings.
         fs.AddFile("Z:\\home\\u\\.lazarus\\packagefiles.xml",
                    R"xml(<?xml version="1.0"?>
<CONFIG><UserPkgLinks Version="3" Count="1"><Item1>
  <Name Value="Nowhere"/><Filename Value="/pk/b.lpk"/>
</Item1></UserPkgLinks></CONFIG>
)xml");
       },
       false},
      {"the cache file damaged",
       [](TMemFileSystem& fs, TMapEnvironment&) {
         for (const std::string& name : CacheFiles(fs)) {
           const std::string path = std::string(kCache) + "\\" + name;
           std::string bytes;
           fs.ReadFile(path, &bytes);
           // Flips one bit in the middle of each cache file. The settings stay the same, but the
           // file must be read over rather than trusted.
           bytes[bytes.size() / 2] ^= 0x20;
           fs.AddFile(path, bytes);
         }
       },
       false, false},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh file system and environment, so no cache file carries over between
    // cases.
    TMemFileSystem fs;
    AddProject(fs);
    TMapEnvironment env;
    env.variables["HOME"] = "/home/u";
    env.variables["EXTRA"] = "/p/extra";
    int reused = -1, afresh = -1;
    const TReading first = Read(fs, env, kCache, &reused, &afresh);
    ASSERT_EQ(first.status, TProjectReadStatus::kRead) << c.label;
    ASSERT_EQ(reused, 0) << c.label;
    ASSERT_EQ(afresh, 1) << c.label;
    ASSERT_FALSE(first.warnings.empty()) << c.label;
    // The uncached reading must also call before_reading once.
    ASSERT_EQ(first, Read(fs, env, "", nullptr, &afresh)) << c.label;
    ASSERT_EQ(afresh, 1) << c.label << ": without a cache";
    c.change(fs, env);
    const TReading second = Read(fs, env, kCache, &reused, &afresh);
    EXPECT_EQ(reused, c.reused ? 1 : 0) << c.label;
    // Work started beside a reading afresh is not started for a kept one.
    EXPECT_EQ(afresh, c.reused ? 0 : 1) << c.label;
    // Kept or read again, the settings and warnings a reading gives now.
    EXPECT_EQ(second, Read(fs, env, "")) << c.label;
    if (c.differs) {
      EXPECT_NE(second, first) << c.label;
    }
    if (!c.reused) {
      // Kept anew: a third reading takes them from the cache.
      Read(fs, env, kCache, &reused);
      EXPECT_EQ(reused, 1) << c.label;
    }
  }
}

// A malformed .lpi leaves no cache file. Other compiler options give another key and so a second
// file, and another program name also reads afresh.
TEST(SettingsCache, OnlyASuccessfulReadingIsKeptAndChoicesKeepTheirOwn) {
  TMemFileSystem fs;
  AddProject(fs);
  TMapEnvironment env;
  fs.AddFile("Z:\\p\\app.lpi", "<CONFIG><ProjectOptions>");
  int reused = -1;
  EXPECT_EQ(Read(fs, env, kCache, &reused).status,
            TProjectReadStatus::kMalformed);
  EXPECT_TRUE(CacheFiles(fs).empty());

  // AddFile overwrites, so this restores the valid .lpi.
  AddProject(fs);
  Read(fs, env, kCache);
  TSettingsCache cache(fs, kCache, "test build");
  TProjectChoices choices = Choices(env);
  choices.compiler_options = {"-dMORE"};
  TProjectConfig config;
  std::string detail;
  // A null warning sink is allowed, because Read checks it before calling.
  cache.Read("Z:\\p\\app.lpi", choices, &config, nullptr, &detail);
  EXPECT_EQ(cache.reused(), 0);
  EXPECT_EQ(CacheFiles(fs).size(), 2u);
  // Another build of the program reads again too.
  TSettingsCache other(fs, kCache, "another build");
  other.Read("Z:\\p\\app.lpi", Choices(env), &config, nullptr, &detail);
  EXPECT_EQ(other.reused(), 0);
}

TEST(SettingsQuestions, WhatCannotBeAskedAgainSurelySpoilsTheRecord) {
  using TKind = TSettingsQuestion::TKind;
  // The reading started at 100 s with a 3 s tick, so stamps newer than 97,000,000,000 ns are too
  // recent to keep.
  const int64_t started = 100'000'000'000;
  const int64_t recent = 3'000'000'000;
  auto stamped = [](TKind kind, int64_t mtime) {
    TSettingsQuestion q;
    q.kind = kind;
    q.subject = "Z:\\p\\x";
    q.yes = true;
    q.stamp.size = 1;
    q.stamp.mtime_ns = mtime;
    return q;
  };
  // A folder-stamp question marked through its text alone, with no stamp given, which must make
  // the record unkeepable.
  TSettingsQuestion unknowable;
  unknowable.kind = TKind::kFolderStamp;
  unknowable.subject = "Z:\\p";
  unknowable.text = "?";
  TSettingsQuestion other_answer = stamped(TKind::kFileStamp, 5);
  other_answer.stamp.size = 2;
  TSettingsQuestion absent;
  absent.kind = TKind::kIsFile;
  absent.subject = "Z:\\p\\x";
  // Builds the absent question again with a proof: the folder Z:\p and a stamp of that folder.
  auto proved = [&absent](int64_t mtime) {
    TSettingsQuestion q = absent;
    q.absent_below = "Z:\\p";
    q.absent_stamp.size = 1;
    q.absent_stamp.mtime_ns = mtime;
    return q;
  };
  struct Case {
    const char* label;
    std::vector<TSettingsQuestion> questions;
    bool keepable;
    size_t kept;
  };
  const Case cases[] = {
      {"an old stamp", {stamped(TKind::kFileStamp, 5)}, true, 1},
      {"asked twice, answered alike",
       {stamped(TKind::kFileStamp, 5), stamped(TKind::kFileStamp, 5)},
       true,
       1},
      {"the same subject, another question",
       {stamped(TKind::kFileStamp, 5), stamped(TKind::kFolderStamp, 5)},
       true,
       2},
      {"changed within the clock's tick",
       {stamped(TKind::kFileStamp, started - recent + 1)},
       false,
       1},
      {"a folder stamp that cannot be told", {unknowable}, false, 1},
      {"answered two ways",
       {stamped(TKind::kFileStamp, 5), other_answer},
       false,
       1},
      {"asked twice, proved once", {proved(5), absent}, true, 1},
  };
  for (const Case& c : cases) {
    TSettingsQuestions questions(started, recent);
    for (const TSettingsQuestion& q : c.questions) questions.Note(q);
    EXPECT_EQ(questions.keepable(), c.keepable) << c.label;
    EXPECT_EQ(questions.all().size(), c.kept) << c.label;
  }
  // A proof from within the clock's tick is dropped; the "no" stays.
  TSettingsQuestions questions(started, recent);
  // A proof whose folder stamp is too recent is dropped, but the answer itself still stands.
  questions.Note(proved(started - recent + 1));
  ASSERT_EQ(questions.all().size(), 1u);
  EXPECT_TRUE(questions.keepable());
  EXPECT_EQ(questions.all()[0].absent_below, "");
}

// A "no" to whether a path is there carries the proof that the folder
// above it held no such name, and while that folder keeps its stamp the
// answer stands without asking again.
TEST(SettingsQuestions, ANoIsProvedByTheFolderAboveIt) {
  using TKind = TSettingsQuestion::TKind;
  struct Case {
    const char* label;
    TKind kind;
    const char* subject;
    const char* proved_by;  // "" for no proof
    // Made after the question was asked; nullptr for nothing.
    std::function<void(TMemFileSystem&)> change;
    bool holds;
  };
  const auto add = [](const char* path) {
    return [path](TMemFileSystem& fs) { fs.AddFile(path, ""); };
  };
  // The proof is the nearest folder that exists above the subject. Cases in which the name exists
  // in another letter case, names a folder, lies beyond ASCII or is relative carry no proof.
  const Case cases[] = {
      {"a file missing from its folder", TKind::kIsFile, "Z:\\p\\x.lpk",
       "Z:\\p", nullptr, true},
      {"missing folders above it", TKind::kFolderExists,
       "Z:\\p\\lib\\x86_64-linux\\gtk2", "Z:\\p", nullptr, true},
      {"the file made later", TKind::kIsFile, "Z:\\p\\x.lpk", "Z:\\p",
       add("Z:\\p\\x.lpk"), false},
      {"the folder above made later", TKind::kFolderExists,
       "Z:\\p\\lib\\x86_64-linux", "Z:\\p",
       add("Z:\\p\\lib\\x86_64-linux\\a.ppu"), false},
      {"another file made beside it: asked again, still no", TKind::kIsFile,
       "Z:\\p\\x.lpk", "Z:\\p", add("Z:\\p\\other.lpk"), true},
      {"the next part there in another letter case", TKind::kIsFile,
       "Z:\\p\\APP.LPR\\x", "", nullptr, true},
      {"a folder is no file", TKind::kIsFile, "Z:\\p\\sub", "", nullptr, true},
      {"a name beyond ASCII", TKind::kIsFile, "Z:\\p\\\xc3\xa9.lpk", "",
       nullptr, true},
      {"a file missing, as spelled", TKind::kAsSpelled, "Z:\\p\\y.lpr", "Z:\\p",
       nullptr, true},
      {"the stamp of a missing file", TKind::kFileStamp, "Z:\\p\\gone\\x.lpk",
       "Z:\\p", add("Z:\\p\\gone\\x.lpk"), false},
      {"the stamp of a missing folder", TKind::kFolderStamp, "Z:\\q", "Z:\\",
       nullptr, true},
      {"a relative path", TKind::kIsFile, "p\\x.lpk", "", nullptr, true},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs;
    fs.AddFile("Z:\\p\\app.lpr", "");
    fs.AddDir("Z:\\p\\sub");
    TMapEnvironment env;
    // Long before the reading, so that no stamp is too recent to keep.
    TSettingsQuestions questions(INT64_MAX / 2, 0);
    TAskingFileSystem asking(fs, env, &questions);
    switch (c.kind) {
      case TKind::kIsFile:
        EXPECT_FALSE(asking.NewProbe()->IsFile(c.subject)) << c.label;
        break;
      case TKind::kAsSpelled:
        EXPECT_FALSE(asking.FileExistsAsSpelled(c.subject)) << c.label;
        break;
      case TKind::kFileStamp:
      case TKind::kFolderStamp: {
        TFileSystem::TStamp stamp;
        EXPECT_FALSE(c.kind == TKind::kFileStamp
                         ? asking.StampOf(c.subject, &stamp)
                         : asking.FolderStampOf(c.subject, &stamp))
            << c.label;
        break;
      }
      default:
        EXPECT_FALSE(asking.FolderExists(c.subject)) << c.label;
        break;
    }
    // A probe asks for the current folder first.
    ASSERT_FALSE(questions.all().empty()) << c.label;
    const TSettingsQuestion& q = questions.all().back();
    ASSERT_EQ(q.kind, c.kind) << c.label;
    EXPECT_EQ(q.absent_below, c.proved_by) << c.label;
    // The change comes after the questions are recorded, to test whether the kept answers would
    // still be trusted.
    if (c.change) c.change(fs);
    EXPECT_EQ(AnswersStillHold(questions.all(), fs, env), c.holds) << c.label;
  }
}

// A link whose target is missing is a name in its folder: the folder's
// stamp stays when the target appears, so no proof rests on it.
TEST(SettingsQuestions, ADanglingLinkIsNoProofOfAbsence) {
  // Uses a real temporary drive, because the symbolic link needs the actual file system.
  TTempDriveC drive;
  std::filesystem::create_directories(drive.C() / "p" / "real");
  std::filesystem::create_symlink("real/x.lpk", drive.C() / "p" / "x.lpk");
  TMapEnvironment env;
  TSettingsQuestions questions(INT64_MAX / 2, 0);
  TAskingFileSystem asking(FileSystem(), env, &questions);
  EXPECT_FALSE(asking.NewProbe()->IsFile("C:\\p\\x.lpk"));
  ASSERT_FALSE(questions.all().empty());
  EXPECT_EQ(questions.all().back().absent_below, "");
  // Creating the link's target leaves p's stamp unchanged, yet the answer must be found to have
  // changed.
  std::ofstream(drive.C() / "p" / "real" / "x.lpk") << "made";
  EXPECT_FALSE(AnswersStillHold(questions.all(), FileSystem(), env));
}

// The record fills every config field, including a package, warnings with empty and unusual text,
// and questions carrying a variable, a stamp and a proof. It must round-trip, be refused under
// another key, and be refused when cut to any length or damaged by a flipped low bit at any byte.
TEST(SettingsStore, DecodesWhatItEncodedAndNothingElse) {
  TSettingsRecord record;
  TProjectConfig& c = record.config;
  c.main_source = "Z:\\p\\app.lpr";
  c.roots = {"Z:\\p\\a.pas"};
  c.unit_path = {"Z:\\p", "Z:\\lib"};
  c.include_path = {"Z:\\inc"};
  c.symbols = {{true, "DEBUG", ""}, {false, "X", ""}, {true, "M", "1+2"}};
  c.mode = "objfpc";
  c.mode_switches = {"ADVANCEDRECORDS"};
  c.macros = true;
  c.switches = {{'H', true}, {'R', false}};
  c.link_type_chosen = true;
  c.target_os = "win64";
  c.target_cpu = "x86_64";
  c.unit_scopes = {"System"};
  c.unit_output_dir = "Z:\\p\\lib";
  c.read_from = {"/p/app.lpi"};
  TPackageBuild package;
  package.name = "B";
  package.dir = "Z:\\pk";
  package.config.unit_path = {"Z:\\pk\\src"};
  package.config.symbols = {{true, "USES_B", ""}};
  package.compiled_first = true;
  c.packages = {package};
  record.warnings = {{"/p/app.lpi", 7, "a warning"}, {"", 0, "\n\xff"}};
  TSettingsQuestion q;
  q.kind = TSettingsQuestion::TKind::kVariable;
  q.subject = "HOME";
  q.yes = true;
  q.text = "/home/u";
  record.questions = {q};
  q.kind = TSettingsQuestion::TKind::kFileStamp;
  q.subject = "Z:\\p\\app.lpi";
  q.text.clear();
  // A negative last field checks that signed stamp values survive the encoding.
  q.stamp = {1, 2, 3, -4};
  record.questions.push_back(q);
  q.kind = TSettingsQuestion::TKind::kIsFile;
  q.subject = "Z:\\p\\gone\\x.lpk";
  q.yes = false;
  q.stamp = {};
  q.absent_below = "Z:\\p";
  q.absent_stamp = {5, 6, 7, 8};
  record.questions.push_back(q);

  const std::string bytes = EncodeSettingsFile("key", record);
  TSettingsRecord back;
  ASSERT_TRUE(DecodeSettingsFile(bytes, "key", &back));
  EXPECT_EQ(back, record);
  EXPECT_FALSE(DecodeSettingsFile(bytes, "other key", &back));
  for (size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(DecodeSettingsFile(bytes.substr(0, size), "key", &back))
        << "cut to " << size;
    // A cut file must leave the record at its default.
    EXPECT_EQ(back, TSettingsRecord()) << "cut to " << size;
  }
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::string damaged = bytes;
    damaged[at] ^= 0x01;
    EXPECT_FALSE(DecodeSettingsFile(damaged, "key", &back)) << "at " << at;
  }
}

}  // namespace
}  // namespace tarnwick
