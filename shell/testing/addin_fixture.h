// What the shell's tests share: where the real add-in library is, and a
// fixture with the add-in (in-process, with recording windows) loaded into
// a test host and set up by a first entry call with services, the log
// cleared after.
#ifndef TARNWICK_SHELL_TESTING_ADDIN_FIXTURE_H_
#define TARNWICK_SHELL_TESTING_ADDIN_FIXTURE_H_

#include <gtest/gtest.h>

#include "shell/testing/recording_windows.h"
#include "shell/testing/test_host.h"

namespace tarnwick::testing {

// The add-in library, with its real windows.
inline constexpr char kRealAddInPath[] = TARNWICK_ADDIN;

class TSetUpAddIn : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.Load(InProcessAddIn())) << host_.LoadError();
    ASSERT_TRUE(host_.CallEntry(true));
    expert_ = host_.Expert();
    ASSERT_NE(expert_, nullptr);
    ASSERT_EQ(host_.Services().Notifiers().size(), 1u);
    notifier_ = host_.Services().Notifiers()[0].Get();
    host_.ClearLog();
  }

  TTestHost host_;
  TIExpert* expert_ = nullptr;
  TIAddInNotifier* notifier_ = nullptr;
};

}  // namespace tarnwick::testing

#endif  // TARNWICK_SHELL_TESTING_ADDIN_FIXTURE_H_
