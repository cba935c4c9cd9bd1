/*
 * Tests TTimer with an application object created, which the guarded OnTimer needs for its error
 * box. It covers the defaults, ticking and stopping, and an exception from OnTimer reaching that
 * box.
 */
#include "ui/timer.h"

#include <gtest/gtest.h>

#include <QTest>
#include <stdexcept>

#include "ui/application.h"
#include "ui/testing/modal_script.h"

namespace tarnwick {
namespace {

class TimerTest : public testing::Test {
 protected:
  void SetUp() override { CreateApplication(); }
  void TearDown() override { DestroyApplication(); }
};

TEST_F(TimerTest, RunsFromCreationEverySecond) {
  TTimer timer;
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000);
}

TEST_F(TimerTest, TicksWhileEnabledAndNotAfter) {
  TTimer timer;
  timer.SetInterval(1);
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }));
  timer.SetEnabled(false);
  const int stopped_at = ticks;
  // At a 1 ms period, 20 ms is ample time for a tick that should not come.
  QTest::qWait(20);
  EXPECT_EQ(ticks, stopped_at);
}

TEST_F(TimerTest, AnErrorInOnTimerGoesToTheStandardErrorBox) {
  TTimer timer;
  timer.SetInterval(1);
  timer.OnTimer = [&] {
    // Disabling first makes the throw happen once, so the script's single step meets a single
    // error box.
    timer.SetEnabled(false);
    throw std::runtime_error("tick failed");
  };
  TModalScript script;
  script.AnswerDefault();
  ASSERT_TRUE(QTest::qWaitFor([&] { return script.Remaining() == 0; }));
  ASSERT_EQ(script.Windows().size(), 1u);
  EXPECT_EQ(script.Windows()[0].text, "tick failed");
}

}  // namespace
}  // namespace tarnwick
