// Runs without a QApplication of its own, like a host that has none.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>

#include "ui/application.h"

namespace tarnwick {
namespace {

TEST(OwnQtApplicationTest, MadeWhenMissingAndDestroyedWithTheApplication) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Twice: a library loaded, unloaded and loaded again.
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    CreateApplication();
    EXPECT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()),
              nullptr);
    Application().CreateForm<QWidget>()->show();
    DestroyApplication();
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
  }
}

}  // namespace
}  // namespace tarnwick
