// replace --exact in the test's own process, with another program that
// changes a unit while the run is under way: the unit is left as that
// program made it, the run says so and fails, and the other units are
// still written.
#include "cli/exact_replace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/stale_temp_files.h"
#include "cli/testing/tool_fixture.h"
#include "cli/testing/units_fixture.h"
#include "platform/file_system.h"
#include "platform/testing/file_system_wrapper.h"
#include "platform/testing/temp_drive_c.h"

namespace tarnwick {
namespace {

enum class TMoment { kAfterSearch, kBeforeRename };

// The real file system, and another program that rewrites one file once,
// at the given moment of the run: when the run reads a file again to
// replace in it (the search read them all before), or when it puts the
// prepared files in place.
class TMeddlingFileSystem : public TFileSystemWrapper {
 public:
  TMeddlingFileSystem(TFileSystem& real, TMoment moment,
                      std::filesystem::path victim, std::string text)
      : TFileSystemWrapper(real),
        moment_(moment),
        victim_(std::move(victim)),
        text_(std::move(text)) {}

  TReadResult ReadFileIfChanged(std::string_view path, TStamp* stamp,
                                std::string* contents) override {
    // The walk and the search read with a limit (ReadFileUpTo); this read
    // is the replace's.
    if (moment_ == TMoment::kAfterSearch) Meddle();
    return TFileSystemWrapper::ReadFileIfChanged(path, stamp, contents);
  }
  std::vector<TWriteResult> CommitWrites(
      const std::vector<TPreparedWrite>& prepared) override {
    if (moment_ == TMoment::kBeforeRename) Meddle();
    return TFileSystemWrapper::CommitWrites(prepared);
  }

 private:
  void Meddle() {
    if (meddled_) return;
    meddled_ = true;
    std::ofstream(victim_, std::ios::binary | std::ios::trunc) << text_;
  }

  TMoment moment_;
  std::filesystem::path victim_;
  std::string text_;
  bool meddled_ = false;
};

// A project of units U and V in a temporary folder, and the options of
// `replace --exact --word PROJECT Count Total`.
struct TCountProject {
  TCountProject(const std::string& u, const std::string& v) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "App.dpr") << "program App; uses U, V; begin end.";
    std::ofstream(folder / "U.pas") << u;
    std::ofstream(folder / "V.pas") << v;
    options.words = {(folder / "App.dpr").string(), "Count", "Total"};
    options.flags = {"--exact", "--word"};
    options.target = "fpc-linux-x86_64";
    request.find = "Count";
    request.replace = "Total";
  }
  std::string Read(const char* name) const { return ReadAll(folder / name); }

  TTempDriveC drive;
  std::filesystem::path folder = drive.Root() / "p";
  TExactOptions options;
  TReplaceRequest request;
};

TEST(ExactReplace, AsksForEachOccurrenceAsThePlainReplaceDoes) {
  struct Case {
    const char* label;
    std::string answers;
    std::string u, v;  // afterwards
    std::string summary;
  };
  const Case cases[] = {
      {"yes, no, yes", "y\nn\ny\n", "Total Count;\n", "Total;\n",
       "2 occurrences replaced, 1 skipped, 2 files changed\n"},
      {"all from the second on", "n\na\n", "Count Total;\n", "Total;\n",
       "2 occurrences replaced, 1 skipped, 2 files changed\n"},
      {"quit keeps what was chosen", "y\nq\n", "Total Count;\n", "Count;\n",
       "1 occurrence replaced, 1 skipped, 1 file changed\n"},
      {"end of input quits", "", "Count Count;\n", "Count;\n",
       "0 occurrences replaced, 1 skipped, 0 files changed\n"},
  };
  for (const auto& c : cases) {
    TCountProject project("Count Count;\n", "Count;\n");
    TCapture in(c.answers), out, err;
    int code = ReplaceExactOccurrences(project.options, project.request,
                                       {in.get(), out.get(), err.get()});
    EXPECT_EQ(code, 0) << c.label;
    EXPECT_EQ(project.Read("U.pas"), c.u) << c.label;
    EXPECT_EQ(project.Read("V.pas"), c.v) << c.label;
    EXPECT_EQ(out.Text(), c.summary) << c.label;
    EXPECT_NE(err.Text().find((project.folder / "U.pas").string() +
                              ":1:1:Count Count;\nReplace this occurrence?"),
              std::string::npos)
        << c.label;
  }
}

// U.pas is saved in Windows-1252, V.pas in UTF-8; FIND and REPLACE are
// typed UTF-8. Each file is searched and written in its own encoding.
TEST(ExactReplace, TypedTextMeetsEachFileInItsOwnEncoding) {
  struct TCase {
    const char* label;
    std::string find, replace;
    std::string u, v;  // afterwards
    int code;
    std::string summary, err;
  };
  const TCase cases[] = {
      {"found and replaced in both", "caf\u00E9", "th\u00E9",
       "var th\xE9, cafes: Integer;\n", "var th\u00E9, cafes: Integer;\n", 0,
       "2 occurrences replaced, 0 skipped, 2 files changed\n", ""},
      {"a replacement 1252 lacks", "caf\u00E9", "\u03A9",
       "var caf\xE9, cafes: Integer;\n", "var \u03A9, cafes: Integer;\n", 1,
       "1 occurrence replaced, 1 skipped, 1 file changed\n",
       "U.pas: the replacement has no Windows-1252 form; left as it was\n"},
      {"an ASCII find, an 8-bit replacement", "cafes", "\u00E9s",
       "var caf\xE9, \xE9s: Integer;\n", "var caf\u00E9, \u00E9s: Integer;\n",
       0, "2 occurrences replaced, 0 skipped, 2 files changed\n", ""},
  };
  for (const TCase& c : cases) {
    TCountProject project("var caf\xE9, cafes: Integer;\n",
                          "var caf\u00E9, cafes: Integer;\n");
    project.options.words[1] = c.find;
    project.options.words[2] = c.replace;
    project.options.flags.insert({"--code", "--all"});
    project.request.find = c.find;
    project.request.replace = c.replace;
    project.request.all = true;
    TCapture in, out, err;
    int code = ReplaceExactOccurrences(project.options, project.request,
                                       {in.get(), out.get(), err.get()});
    EXPECT_EQ(code, c.code) << c.label;
    EXPECT_EQ(project.Read("U.pas"), c.u) << c.label;
    EXPECT_EQ(project.Read("V.pas"), c.v) << c.label;
    EXPECT_EQ(out.Text(), c.summary) << c.label;
    if (c.err.empty()) {
      EXPECT_EQ(err.Text(), "") << c.label;
    } else {
      EXPECT_NE(err.Text().find(c.err), std::string::npos)
          << c.label << ": " << err.Text();
    }
  }
}

TEST(ExactReplace, AFileReachedByTwoUnitNamesIsWrittenOnce) {
  TCountProject project("Count;\n", "");
  std::filesystem::remove(project.folder / "V.pas");
  std::filesystem::create_symlink("U.pas", project.folder / "V.pas");
  project.request.all = true;
  TCapture in, out, err;
  int code = ReplaceExactOccurrences(project.options, project.request,
                                     {in.get(), out.get(), err.get()});
  EXPECT_EQ(code, 0) << err.Text();
  EXPECT_EQ(out.Text(), "1 occurrence replaced, 0 skipped, 1 file changed\n");
  EXPECT_EQ(project.Read("U.pas"), "Total;\n");
  EXPECT_TRUE(std::filesystem::is_symlink(project.folder / "V.pas"));
}

TEST(ExactReplace, AUnitChangedDuringTheRunIsLeftAsTheOtherProgramMadeIt) {
  const std::string unit = "unit U;\ninterface\nvar Count: Integer;\n";
  struct Case {
    const char* label;
    TMoment moment;
    std::string meddled;  // what the other program writes into U.pas
    std::string why;      // after the host path
  };
  const Case cases[] = {
      {"the occurrence moved", TMoment::kAfterSearch,
       "unit U;\ninterface\n{ new }\nvar Count: Integer;\n",
       " changed while searching; left as it was\n"},
      // The found bytes are still in place, but a whole-word or code-only
      // choice depends on the text around them.
      {"changed elsewhere, the occurrence in place", TMoment::kAfterSearch,
       unit + "{$IFDEF NEVER}\n", " changed while searching; left as it was\n"},
      {"changed right before the rename", TMoment::kBeforeRename,
       unit + "// edited\n",
       ": changed by another program meanwhile; left as it was\n"},
  };
  for (const auto& c : cases) {
    TCountProject project(unit, "unit V;\ninterface\nvar Count: Integer;\n");
    const std::filesystem::path& p = project.folder;
    TMeddlingFileSystem fs(FileSystem(), c.moment, p / "U.pas", c.meddled);
    TScopedFileSystem scoped(&fs);
    project.options.flags.insert({"--code", "--all"});
    project.request.all = true;
    TCapture in, out, err;
    int code = ReplaceExactOccurrences(project.options, project.request,
                                       {in.get(), out.get(), err.get()});
    EXPECT_EQ(code, 1) << c.label;
    EXPECT_EQ(err.Text(), "tarnwick: " + (p / "U.pas").string() + c.why)
        << c.label;
    EXPECT_EQ(out.Text(), "1 occurrence replaced, 1 skipped, 1 file changed\n")
        << c.label;
    EXPECT_EQ(ReadAll(p / "U.pas"), c.meddled) << c.label;
    EXPECT_EQ(ReadAll(p / "V.pas"), "unit V;\ninterface\nvar Total: Integer;\n")
        << c.label;
    for (const auto& entry : std::filesystem::directory_iterator(p)) {
      long pid;
      EXPECT_FALSE(ParseTempFileName(entry.path().filename().string(), &pid))
          << c.label << ": " << entry.path();
    }
  }
}

}  // namespace
}  // namespace tarnwick
