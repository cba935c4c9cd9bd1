// `tarnwick find` and `tarnwick replace` through the real binary: the
// command lines, exit codes and terminal questions that the in-process
// tests of the commands cannot reach.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/testing/tool_fixture.h"

namespace tarnwick {
namespace {

class ToolTest : public TToolTest {
 protected:
  // A project whose folder holds two units, one with CR LF lines.
  void MakeProject() {
    Write("p/App.dpr", "program App;\nuses One, Two;\nbegin\nend.\n");
    Write("p/one.pas", "unit One;\r\n// Widget here\r\nend.\r\n");
    Write("p/two.pas", "unit Two;\nwidget; WIDGET\nend.\n");
  }
  std::string Project() const {
    return "'" + (root_ / "p/App.dpr").string() + "'";
  }
  std::string Path(const std::string& name) const {
    return (root_ / "p" / name).string();
  }
};

TEST_F(ToolTest, FindPrintsPlacesAndFollowsGrepsExitCodes) {
  MakeProject();
  TRun found = Run("find " + Project() + " widget");
  EXPECT_EQ(found.code, 0) << found.err;
  EXPECT_EQ(found.out, Path("one.pas") + ":2:4:// Widget here\n" +
                           Path("two.pas") + ":2:1:widget; WIDGET\n");
  EXPECT_EQ(found.err, "");

  struct Case {
    const char* label;
    std::string args;
    int code;
    std::string err;
  };
  const Case cases[] = {
      {"match case", "find --match-case " + Project() + " WIDGET", 0, ""},
      {"nothing found", "find " + Project() + " gadget", 1, ""},
      {"no such project", "find nosuch.dpr x", 2,
       "tarnwick: nosuch.dpr: No such file or directory\n"},
      {"a text that starts with a dash, after --",
       "find " + Project() + " -- -x", 1, ""},
  };
  for (const auto& c : cases) {
    TRun run = Run(c.args);
    EXPECT_EQ(run.code, c.code) << c.label;
    EXPECT_EQ(run.err, c.err) << c.label;
  }
  EXPECT_EQ(Run("find --match-case " + Project() + " WIDGET").out,
            Path("two.pas") + ":2:9:widget; WIDGET\n");
}

TEST_F(ToolTest, FindStopsAtAUnitThatNoLongerResolves) {
  MakeProject();
  ASSERT_EQ(Run("units " + Project()).code, 0);  // caches ONE and TWO
  std::filesystem::remove(root_ / "p/two.pas");
  TRun run = Run("find " + Project() + " widget");
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.out, Path("one.pas") + ":2:4:// Widget here\n");
  EXPECT_EQ(
      run.err,
      "tarnwick: Cannot open file (the unit TWO is in no folder of the search "
      "path)\n");
}

TEST_F(ToolTest, BadUsageExitsWithTwo) {
  MakeProject();
  const std::string cases[] = {
      "find",
      "find " + Project(),
      "find " + Project() + " ''",
      "find " + Project() + " a b",
      "find --nosuch " + Project() + " a",
      "replace " + Project() + " a",
      "replace " + Project() + " '' b --all",
      "replace --nosuch " + Project() + " a b",
  };
  for (const std::string& args : cases) {
    TRun run = Run(args);
    EXPECT_EQ(run.code, 2) << args;
    EXPECT_NE(run.err.find("tarnwick --help"), std::string::npos) << args;
  }
  EXPECT_NE(Run("find " + Project() + " ''").err.find("empty"),
            std::string::npos);
}

TEST_F(ToolTest, VersionIsTheBuildsVersion) {
  TRun run = Run("--version");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "tarnwick " TARNWICK_VERSION "\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(ToolTest, ReplaceRefusesToAskWithoutATerminal) {
  MakeProject();
  TRun run = Run("replace " + Project() + " widget gadget");
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("not a terminal"), std::string::npos) << run.err;
  EXPECT_EQ(ReadAll(Path("two.pas")), "unit Two;\nwidget; WIDGET\nend.\n");
}

TEST_F(ToolTest, ReplaceAllAndDryRun) {
  MakeProject();
  TRun dry = Run("replace " + Project() + " widget gadget --dry-run");
  EXPECT_EQ(dry.code, 0) << dry.err;
  EXPECT_NE(dry.out.find("--- " + Path("one.pas") + "\n+++ " + Path("one.pas") +
                         "\n"),
            std::string::npos)
      << dry.out;
  EXPECT_NE(dry.out.find("-// Widget here\r\n+// gadget here\r\n"),
            std::string::npos)
      << dry.out;
  EXPECT_EQ(dry.err,
            "2 occurrences would be replaced, 0 skipped, 2 files would "
            "change\n");
  EXPECT_EQ(ReadAll(Path("one.pas")),
            "unit One;\r\n// Widget here\r\nend.\r\n");

  TRun all = Run("replace " + Project() + " widget gadget --all");
  EXPECT_EQ(all.code, 0) << all.err;
  EXPECT_EQ(all.out, "2 occurrences replaced, 0 skipped, 2 files changed\n");
  EXPECT_EQ(ReadAll(Path("one.pas")),
            "unit One;\r\n// gadget here\r\nend.\r\n");
  // Only the first occurrence in a line is found, and so replaced.
  EXPECT_EQ(ReadAll(Path("two.pas")), "unit Two;\ngadget; WIDGET\nend.\n");
}

TEST_F(ToolTest, ReplaceLeavesAFileInAReadOnlyFolderWhole) {
  MakeProject();
  Write("lib/three.pas", "widget\n");
  Write("p/App.dpr", "uses One, Three, Two;\n");
  Write("p/App.dof", "[Directories]\nSearchPath=..\\lib\n");
  std::filesystem::permissions(
      root_ / "lib",
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  TRun run = RunUnprivileged("replace " + Project() + " widget gadget --all");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "tarnwick: " + (root_ / "lib/three.pas").string() +
                         ": Permission denied\n");
  EXPECT_EQ(run.out, "2 occurrences replaced, 1 skipped, 2 files changed\n");
  EXPECT_EQ(ReadAll(root_ / "lib/three.pas"), "widget\n");
  EXPECT_EQ(ReadAll(Path("two.pas")), "unit Two;\ngadget; WIDGET\nend.\n");
}

// Runs `command` on a pseudo-terminal and answers each question with the
// next of `answers`; returns the exit code and all the terminal showed.
TRun RunOnTerminal(const std::string& command,
                   const std::vector<std::string>& answers) {
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string shown;
  size_t answered = 0, asked = 0;
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 10000) <= 0) break;  // no word for 10 s: give up
    char chunk[4096];
    ssize_t n = read(master, chunk, sizeof chunk);
    if (n <= 0) break;  // EIO once the child has gone
    shown.append(chunk, static_cast<size_t>(n));
    const std::string question = "[q]uit: ";
    for (size_t at = 0; (at = shown.find(question, at)) != std::string::npos;
         at += question.size()) {
      ++asked;
    }
    if (asked > answered && answered < answers.size()) {
      std::string answer = answers[answered++] + "\n";
      EXPECT_EQ(write(master, answer.data(), answer.size()),
                static_cast<ssize_t>(answer.size()));
    }
    asked = 0;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, shown, ""};
}

TEST_F(ToolTest, ReplaceAsksOnTheTerminal) {
  struct Case {
    const char* label;
    std::vector<std::string> answers;
    std::string one;  // one.pas afterwards
    std::string two;
    std::string summary;
  };
  const std::string one = "unit One;\r\n// Widget here\r\nend.\r\n";
  const std::string two = "unit Two;\nwidget; WIDGET\nend.\n";
  const std::string one_done = "unit One;\r\n// gadget here\r\nend.\r\n";
  const std::string two_done = "unit Two;\ngadget; WIDGET\nend.\n";
  const Case cases[] = {
      {"yes, no",
       {"y", "n"},
       one_done,
       two,
       "1 occurrence replaced, 1 skipped, 1 file changed"},
      {"no, yes",
       {"n", "y"},
       one,
       two_done,
       "1 occurrence replaced, 1 skipped, 1 file changed"},
      {"all",
       {"a"},
       one_done,
       two_done,
       "2 occurrences replaced, 0 skipped, 2 files changed"},
      {"quit",
       {"q"},
       one,
       two,
       "0 occurrences replaced, 1 skipped, 0 files changed"},
  };
  for (const auto& c : cases) {
    MakeProject();
    TRun run = RunOnTerminal(Command("replace " + Project() + " widget gadget"),
                             c.answers);
    EXPECT_EQ(run.code, 0) << c.label << "\n" << run.out;
    EXPECT_NE(run.out.find(Path("one.pas") + ":2:4:// Widget here"),
              std::string::npos)
        << c.label << "\n"
        << run.out;
    EXPECT_NE(run.out.find(c.summary), std::string::npos) << c.label << "\n"
                                                          << run.out;
    EXPECT_EQ(ReadAll(Path("one.pas")), c.one) << c.label;
    EXPECT_EQ(ReadAll(Path("two.pas")), c.two) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
