// Test helper: keeps a screenshot with the build, in the folder that the
// test target names as TARNWICK_SCREENSHOT_DIR, and refreshes the README's
// copy in TARNWICK_DOC_IMAGES_DIR when TARNWICK_UPDATE_DOC_IMAGES=1.
#ifndef TARNWICK_UI_TESTING_SCREENSHOT_H_
#define TARNWICK_UI_TESTING_SCREENSHOT_H_

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdlib>
#include <string>
#include <vector>

namespace tarnwick {

inline void SaveScreenshot(const QImage& image, const QString& file_name) {
  std::vector<QString> folders = {TARNWICK_SCREENSHOT_DIR};
  const char* update = std::getenv("TARNWICK_UPDATE_DOC_IMAGES");
  if (update != nullptr && std::string(update) == "1") {
    folders.push_back(TARNWICK_DOC_IMAGES_DIR);
  }
  for (const QString& folder : folders) {
    SCOPED_TRACE(folder.toStdString());
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(image.save(folder + "/" + file_name));
  }
}

}  // namespace tarnwick

#endif  // TARNWICK_UI_TESTING_SCREENSHOT_H_
