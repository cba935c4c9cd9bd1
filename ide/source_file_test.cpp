#include "ide/source_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/testing/unprivileged.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// The one refusal that needs a user without root's rights: as root the test
// drops to nobody for the read, so it runs where CI runs it too.
TEST(ReadTextFileTest, AnUnreadableFileGivesTheSystemsReason) {
  std::string dir_template =
      (fs::temp_directory_path() / "tarnwick-source-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir_template.data()), nullptr);
  const fs::path dir = dir_template;
  const fs::path locked = dir / "LOCKED.DPR";
  std::ofstream(locked) << "program Locked;\n";
  fs::permissions(locked, fs::perms::none);
  RunUnprivileged(dir, [&] {
    std::string bytes;
    QString reason;
    EXPECT_FALSE(
        ReadTextFile(QString::fromStdString(locked.string()), &bytes, &reason));
    EXPECT_EQ(reason.toStdString(), "Permission denied");
    EXPECT_TRUE(bytes.empty());
  });
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tarnwick
