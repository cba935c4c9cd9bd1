#include "ide/addin_path.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tarnwick {
namespace {

TEST(AddInPath, FoundFromTheProgramsFolder) {
  struct Case {
    const char* label;
    QStringList folders;  // made under the temporary root
    QStringList files;
    QString want;  // relative to the root
  };
  const QString kPrivate = "../lib/x86_64-linux-gnu/tarnwick";
  const Case cases[] = {
      {"build tree",
       {"bin", "lib"},
       {"lib/libtarnwick.so"},
       "lib/libtarnwick.so"},
      {"installed",
       {"usr/bin", "usr/lib/x86_64-linux-gnu/tarnwick"},
       {"usr/lib/x86_64-linux-gnu/tarnwick/libtarnwick.so"},
       "usr/lib/x86_64-linux-gnu/tarnwick/libtarnwick.so"},
      // The message then names the file the package should have.
      {"installed, library gone",
       {"usr/bin", "usr/lib/x86_64-linux-gnu/tarnwick"},
       {},
       "usr/lib/x86_64-linux-gnu/tarnwick/libtarnwick.so"},
      {"nothing there", {"bin"}, {}, "lib/libtarnwick.so"},
      {"private folder is a file",
       {"usr/bin", "usr/lib/x86_64-linux-gnu"},
       {"usr/lib/x86_64-linux-gnu/tarnwick"},
       "usr/lib/libtarnwick.so"},
  };
  for (const Case& c : cases) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const QString& folder : c.folders) {
      ASSERT_TRUE(QDir(root.path()).mkpath(folder)) << c.label;
    }
    for (const QString& name : c.files) {
      QFile file(root.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.label;
    }
    const QString program = root.filePath(c.folders.first());
    EXPECT_EQ(AddInPathFor(program, kPrivate), root.filePath(c.want))
        << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
