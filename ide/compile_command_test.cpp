// Run > Compile's command line: the main file is never read as an option,
// checked with the installed Free Pascal compiler where there is one.
#include "ide/compile_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

TEST(FpcArguments, TheMainFileIsNeverAnOption) {
  struct TCase {
    const char* label;
    QString main_file;
    QStringList folders;
    QStringList want;
  };
  const TCase cases[] = {
      {"plain", "App.dpr", {}, {"-Mdelphi", "-vewn", "./App.dpr"}},
      {"a name like an option",
       "-Fe.dpr",
       {},
       {"-Mdelphi", "-vewn", "./-Fe.dpr"}},
      {"search folders for units and includes",
       "App.dpr",
       {"/p/lib", "-x"},
       {"-Mdelphi", "-vewn", "-Fu/p/lib", "-Fi/p/lib", "-Fu-x", "-Fi-x",
        "./App.dpr"}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FpcArguments(c.main_file, c.folders), c.want) << c.label;
  }
}

// The compiler itself on a project named "-Fe.dpr": it builds the program
// and writes no stray ".dpr" file of messages.
TEST(FpcArguments, TheCompilerBuildsAProjectNamedLikeAnOption) {
  const QString fpc = QStandardPaths::findExecutable("fpc");
  if (fpc.isEmpty()) GTEST_SKIP() << "Free Pascal is not installed";
  std::string pattern =
      (fs::temp_directory_path() / "tarnwick-fpc-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  std::ofstream(folder / "-Fe.dpr") << "program Fe;\nbegin\nend.\n";
  QProcess compiler;
  compiler.setWorkingDirectory(QString::fromStdString(folder.string()));
  compiler.start(fpc, FpcArguments("-Fe.dpr", {}));
  ASSERT_TRUE(compiler.waitForFinished(120000));
  EXPECT_EQ(compiler.exitCode(), 0) << compiler.readAll().toStdString();
  EXPECT_FALSE(fs::exists(folder / ".dpr"));
  EXPECT_TRUE(fs::exists(folder / "-Fe"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tarnwick
