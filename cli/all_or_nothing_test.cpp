// WriteAllOrNothing, the write path of a rename, in the test's own process
// with the real file system and a misfortune at one moment of the run:
// whatever happens, the files end up all changed or all as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/replace_writes.h"
#include "cli/testing/tool_fixture.h"
#include "cli/testing/units_fixture.h"
#include "platform/testing/file_system_wrapper.h"
#include "platform/testing/temp_drive_c.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

enum class TMishap {
  kNone,
  kUnwritable,   // B cannot be written
  kChangedLate,  // another program changes A once every file is prepared
  kCommitFails,  // B cannot take its place after A did
};

class TMishapFileSystem : public TFileSystemWrapper {
 public:
  TMishapFileSystem(TFileSystem& real, TMishap mishap, fs::path a)
      : TFileSystemWrapper(real), mishap_(mishap), a_(std::move(a)) {}

  TWriteResult PrepareWrite(std::string_view path, std::string_view contents,
                            const TWriteOptions& options,
                            TPreparedWrite* prepared) override {
    TWriteResult r =
        TFileSystemWrapper::PrepareWrite(path, contents, options, prepared);
    if (mishap_ == TMishap::kChangedLate && ++prepared_ == 2)
      std::ofstream(a_, std::ios::binary | std::ios::trunc) << "theirs";
    return r;
  }
  std::vector<TWriteResult> CommitWrites(
      const std::vector<TPreparedWrite>& prepared) override {
    if (mishap_ != TMishap::kCommitFails)
      return TFileSystemWrapper::CommitWrites(prepared);
    std::vector<TWriteResult> results =
        TFileSystemWrapper::CommitWrites({prepared[0]});
    TFileSystemWrapper::DiscardWrites({prepared.begin() + 1, prepared.end()});
    for (size_t i = 1; i < prepared.size(); ++i)
      results.push_back({TWriteStatus::kFailed, EIO});
    return results;
  }

 private:
  TMishap mishap_;
  fs::path a_;
  int prepared_ = 0;
};

TEST(WriteAllOrNothing, EveryFileOrNone) {
  struct Case {
    const char* label;
    TMishap mishap;
    bool written;
    std::string a, b;  // afterwards
    std::string err;   // with FOLDER for the files' folder
  };
  const Case cases[] = {
      {"both written", TMishap::kNone, true, "Total := 1;\n", "Total;\n", ""},
      {"one cannot be written", TMishap::kUnwritable, false, "Count := 1;\n",
       "Count;\n", "tarnwick: FOLDER/B.pas: No space left on device\n"},
      {"one changed at the last moment", TMishap::kChangedLate, false, "theirs",
       "Count;\n",
       "tarnwick: FOLDER/A.pas: changed by another program meanwhile; left as "
       "it was\n"},
      {"one failed to take its place", TMishap::kCommitFails, false,
       "Count := 1;\n", "Count;\n",
       "tarnwick: FOLDER/B.pas: Input/output error\n"
       "tarnwick: FOLDER/A.pas: put back as it was\n"},
  };
  for (const Case& c : cases) {
    TTempDriveC drive;
    const fs::path folder = drive.Root() / "p";
    fs::create_directories(folder);
    std::ofstream(folder / "A.pas", std::ios::binary) << "Count := 1;\n";
    std::ofstream(folder / "B.pas", std::ios::binary) << "Count;\n";
    TMishapFileSystem mishap(FileSystem(), c.mishap, folder / "A.pas");
    TScopedFileSystem scoped(&mishap);
    const std::string a =
        FileSystem().FromHostPath((folder / "A.pas").string());
    const std::string b =
        FileSystem().FromHostPath((folder / "B.pas").string());
    if (c.mishap == TMishap::kUnwritable) mishap.FailWritesOf(b);
    std::vector<TFilePlan> plans = {
        {a, (folder / "A.pas").string(), {{0, "Count"}}, "Count := 1;\n"},
        {b, (folder / "B.pas").string(), {{0, "Count"}}, "Count;\n"},
    };
    TReplaceRequest request;
    request.replace = "Total";
    request.all = true;
    TCapture in(""), out, err;
    TReplaceTally tally;
    EXPECT_EQ(WriteAllOrNothing(plans, request,
                                {in.get(), out.get(), err.get()}, tally),
              c.written)
        << c.label;
    EXPECT_EQ(ReadAll(folder / "A.pas"), c.a) << c.label;
    EXPECT_EQ(ReadAll(folder / "B.pas"), c.b) << c.label;
    std::string want = c.err;
    for (size_t at; (at = want.find("FOLDER")) != std::string::npos;)
      want.replace(at, 6, folder.string());
    EXPECT_EQ(err.Text(), want) << c.label;
    EXPECT_EQ(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
        2)
        << c.label << ": temporary files left";
  }
}

}  // namespace
}  // namespace tarnwick
