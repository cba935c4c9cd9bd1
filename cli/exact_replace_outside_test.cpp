// replace --exact and the files outside the project's folders: a unit
// named "in '..\outside\V.pas'" is written only when the user says so
// (--outside, or the answer to the question that lists such files); under
// --all or --dry-run without --outside it is left whole and reported, and
// the run fails as for a file that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli/exact_replace.h"
#include "cli/testing/tool_fixture.h"
#include "cli/testing/units_fixture.h"
#include "platform/testing/temp_drive_c.h"

namespace tarnwick {
namespace {

TEST(ExactReplaceOutside, FilesOutsideTheProjectAreWrittenOnlyWhenAsked) {
  struct TCase {
    const char* label;
    std::vector<std::string> flags;
    std::string answers;
    int code;
    bool inside_written, outside_written;
    std::string err;  // {V} stands for V.pas's host path
    std::string summary;
  };
  const std::string left =
      "tarnwick: {V}: outside the project's folders; left as it was "
      "(--outside replaces there too)\n";
  const std::string listed = "tarnwick: outside the project's folders: {V}\n";
  const std::string question =
      "Replace in these files outside the project's folders too? [y]es, "
      "[n]o: ";
  const TCase cases[] = {
      {"--all",
       {"--all"},
       "",
       1,
       true,
       false,
       left,
       "1 occurrence replaced, 1 skipped, 1 file changed\n"},
      {"--all --outside",
       {"--all", "--outside"},
       "",
       0,
       true,
       true,
       listed,
       "2 occurrences replaced, 0 skipped, 2 files changed\n"},
      {"--dry-run",
       {"--dry-run"},
       "",
       1,
       false,
       false,
       left + "1 occurrence would be replaced, 1 skipped, 1 file would "
              "change\n",
       ""},
      {"--dry-run --outside",
       {"--dry-run", "--outside"},
       "",
       0,
       false,
       false,
       listed + "2 occurrences would be replaced, 0 skipped, 2 files would "
                "change\n",
       ""},
      {"asked: yes",
       {},
       "y\na\n",
       0,
       true,
       true,
       listed + question,
       "2 occurrences replaced, 0 skipped, 2 files changed\n"},
      {"asked: no",
       {},
       "x\nn\na\n",
       0,
       true,
       false,
       listed + question + question,
       "1 occurrence replaced, 1 skipped, 1 file changed\n"},
      // No to the files outside, then quit at the first occurrence.
      {"asked: end of input",
       {},
       "",
       0,
       false,
       false,
       listed + question + "\n",
       "0 occurrences replaced, 2 skipped, 0 files changed\n"},
  };
  for (const TCase& c : cases) {
    TTempDriveC drive;
    const std::filesystem::path p = drive.Root() / "p";
    const std::filesystem::path v = drive.Root() / "outside" / "V.pas";
    std::filesystem::create_directories(p);
    std::filesystem::create_directories(v.parent_path());
    std::ofstream(p / "App.dpr")
        << "program App; uses U, V in '..\\outside\\V.pas'; begin end.";
    std::ofstream(p / "U.pas") << "Count;\n";
    std::ofstream(v) << "Count;\n";
    TExactOptions options;
    options.words = {(p / "App.dpr").string(), "Count", "Total"};
    options.flags = {"--exact"};
    options.flags.insert(c.flags.begin(), c.flags.end());
    options.target = "fpc-linux-x86_64";
    TReplaceRequest request;
    request.find = "Count";
    request.replace = "Total";
    request.all = options.Has("--all");
    request.dry_run = options.Has("--dry-run");
    request.outside = options.Has("--outside");
    TCapture in(c.answers), out, err;
    const int code = ReplaceExactOccurrences(options, request,
                                             {in.get(), out.get(), err.get()});
    EXPECT_EQ(code, c.code) << c.label;
    EXPECT_EQ(ReadAll(p / "U.pas"), c.inside_written ? "Total;\n" : "Count;\n")
        << c.label;
    EXPECT_EQ(ReadAll(v), c.outside_written ? "Total;\n" : "Count;\n")
        << c.label;
    std::string want_err = c.err;
    for (size_t at; (at = want_err.find("{V}")) != std::string::npos;)
      want_err.replace(at, 3, v.string());
    std::string got_err = err.Text();
    // The questions about each occurrence are not this test's.
    const size_t place = got_err.find((p / "U.pas").string() + ":1:1:");
    if (place != std::string::npos) got_err.erase(place);
    EXPECT_EQ(got_err, want_err) << c.label;
    if (request.dry_run) {
      const std::string diff = out.Text();
      EXPECT_NE(diff.find("+++ " + (p / "U.pas").string()), std::string::npos)
          << c.label;
      EXPECT_EQ(diff.find("+++ " + v.string()) != std::string::npos,
                request.outside)
          << c.label;
    } else {
      EXPECT_EQ(out.Text(), c.summary) << c.label;
    }
  }
}

}  // namespace
}  // namespace tarnwick
