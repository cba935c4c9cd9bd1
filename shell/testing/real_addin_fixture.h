// The real add-in library loaded into the test host, for tests that drive
// its windows through Qt: a project on a temporary drive, the load and
// unload notices answered like a user would, and helpers to find windows.
#ifndef TARNWICK_SHELL_TESTING_REAL_ADDIN_FIXTURE_H_
#define TARNWICK_SHELL_TESTING_REAL_ADDIN_FIXTURE_H_

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/temp_drive_c.h"
#include "shell/testing/addin_fixture.h"
#include "shell/testing/test_host.h"
#include "ui/testing/modal_script.h"

namespace tarnwick::testing {

// The top-level window captioned `caption`, or null.
inline QWidget* WindowCaptioned(const std::string& caption) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->windowTitle().toStdString() == caption) return window;
  }
  return nullptr;
}

// The visible top-level windows captioned `caption`.
inline std::vector<QWidget*> VisibleWindowsCaptioned(
    const std::string& caption) {
  std::vector<QWidget*> found;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->windowTitle().toStdString() == caption) {
      found.push_back(window);
    }
  }
  return found;
}

// The Windows form of a host path on drive Z:.
inline std::string OnDriveZ(const std::filesystem::path& host) {
  std::string text = "Z:" + host.string();
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

class RealAddInWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    project_ = drive_.Root() / "proj";
    std::filesystem::create_directories(project_);
    std::ofstream(project_ / "App.dpr") << "program App;\r\nuses Main;\r\n";
    std::ofstream(project_ / "Main.pas") << "unit Main;\r\nuses SysUtils;\r\n";
    host_.Services().SetProjectFileName(OnDriveZ(project_ / "App.dpr"));
    script_.Answer("OK");  // "Registering..."
    ASSERT_TRUE(host_.Load(kRealAddInPath)) << host_.LoadError();
    ASSERT_TRUE(host_.CallEntry(true));
  }
  void TearDown() override {
    script_.Answer("OK");  // "Unregistering..."
    host_.Unload();
    EXPECT_TRUE(script_.Errors().empty());
  }

  // Writes a file of the project, bytes as given.
  void WriteProjectFile(const std::string& name, const std::string& text) {
    std::ofstream(project_ / name, std::ios::binary) << text;
  }

  TTempDriveC drive_;
  std::filesystem::path project_;
  TTestHost host_;
  TModalScript script_;
};

}  // namespace tarnwick::testing

#endif  // TARNWICK_SHELL_TESTING_REAL_ADDIN_FIXTURE_H_
