// The main of the test programs that need Qt widgets: one QApplication on
// the offscreen platform, so the tests need no display, for the whole run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <memory>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests happens at build time, where no leak suppressions
  // are in force; it needs no Qt.
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
