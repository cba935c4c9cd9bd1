// Run > Compile's command line: the main file is never read as an option,
// checked with the installed Free Pascal compiler where there is one.
#include "ide/compile_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
    TCompilePaths paths;
    QStringList want;
  };
  const TCase cases[] = {
      {"plain", "App.dpr", {}, {"-Mdelphi", "-vewn", "./App.dpr"}},
      {"a name like an option",
       "-Fe.dpr",
       {},
       {"-Mdelphi", "-vewn", "./-Fe.dpr"}},
      {"unit folders, include folders and symbols, each in its order",
       "App.dpr",
       {{"/p/lib", "/p/b"}, {"/p/inc"}, {"DEBUG", "LEVEL:=2"}, ""},
       {"-Mdelphi", "-vewn", "-Fu/p/lib", "-Fu/p/b", "-Fi/p/inc", "-dDEBUG",
        "-dLEVEL:=2", "./App.dpr"}},
      {"a folder like an option stays the option's value",
       "App.dpr",
       {{"-x"}, {"-o/tmp/y"}, {}, ""},
       {"-Mdelphi", "-vewn", "-Fu-x", "-Fi-o/tmp/y", "./App.dpr"}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FpcArguments(c.main_file, c.paths), c.want) << c.label;
  }
}

TEST(CompilePathsOf, ReadsTheServersAnswer) {
  struct TCase {
    const char* label;
    const char* answer;  // JSON
    QStringList units, includes, defines;
    QString options_file;
  };
  const TCase cases[] = {
      {"all of it",
       R"({"unitPath": ["/p/lib", "/p/b"], "includePath": ["/p/inc"],
           "defines": ["DEBUG"], "optionsFile": "/p/App.dof"})",
       {"/p/lib", "/p/b"},
       {"/p/inc"},
       {"DEBUG"},
       "/p/App.dof"},
      {"nothing to add",
       R"({"unitPath": [], "includePath": []})",
       {},
       {},
       {},
       ""},
      {"entries of another kind and empty ones left out",
       R"({"unitPath": ["/p/lib", 3, null, "", ["/x"]], "includePath": "/p",
           "defines": {"A": 1}, "optionsFile": 7})",
       {"/p/lib"},
       {},
       {},
       ""},
      {"not an object", R"(["/p/lib"])", {}, {}, {}, ""},
  };
  for (const TCase& c : cases) {
    const QJsonDocument document = QJsonDocument::fromJson(c.answer);
    ASSERT_FALSE(document.isNull()) << c.label;
    const TCompilePaths paths =
        CompilePathsOf(document.isObject() ? QJsonValue(document.object())
                                           : QJsonValue(document.array()));
    EXPECT_EQ(paths.unit_folders, c.units) << c.label;
    EXPECT_EQ(paths.include_folders, c.includes) << c.label;
    EXPECT_EQ(paths.defines, c.defines) << c.label;
    EXPECT_EQ(paths.options_file, c.options_file) << c.label;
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
  compiler.start(fpc, FpcArguments("-Fe.dpr"));
  ASSERT_TRUE(compiler.waitForFinished(120000));
  EXPECT_EQ(compiler.exitCode(), 0) << compiler.readAll().toStdString();
  EXPECT_FALSE(fs::exists(folder / ".dpr"));
  EXPECT_TRUE(fs::exists(folder / "-Fe"));
  fs::remove_all(folder);
}

// The compiler itself finds a unit, an include file and a symbol where the
// command line says.
TEST(FpcArguments, TheCompilerFollowsTheFoldersAndSymbols) {
  const QString fpc = QStandardPaths::findExecutable("fpc");
  if (fpc.isEmpty()) GTEST_SKIP() << "Free Pascal is not installed";
  std::string pattern =
      (fs::temp_directory_path() / "tarnwick-fpc-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  fs::create_directories(folder / "app");
  fs::create_directories(folder / "lib");
  fs::create_directories(folder / "inc");
  std::ofstream(folder / "app" / "App.dpr")
      << "program App;\nuses Shared;\n{$I part.inc}\n"
         "{$IFNDEF WANTED}Stop;{$ENDIF}\nbegin\n  Hello;\nend.\n";
  std::ofstream(folder / "lib" / "Shared.pas")
      << "unit Shared;\ninterface\nprocedure Hello;\nimplementation\n"
         "procedure Hello; begin end;\nend.\n";
  std::ofstream(folder / "inc" / "part.inc") << "const Part = 1;\n";
  auto host = [&](const char* name) {
    return QString::fromStdString((folder / name).string());
  };
  QProcess compiler;
  compiler.setWorkingDirectory(host("app"));
  compiler.start(
      fpc,
      FpcArguments("App.dpr", {{host("lib")}, {host("inc")}, {"WANTED"}, ""}));
  ASSERT_TRUE(compiler.waitForFinished(120000));
  EXPECT_EQ(compiler.exitCode(), 0) << compiler.readAll().toStdString();
  EXPECT_TRUE(fs::exists(folder / "app" / "App"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tarnwick
