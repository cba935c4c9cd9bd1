// Test helper: unit files in a temporary drive C:, and ProjectUnits set to
// name them, for running the find and replace commands in the test's own
// process. Output streams are temporary files read back as strings.
#ifndef TARNWICK_CLI_TESTING_UNITS_FIXTURE_H_
#define TARNWICK_CLI_TESTING_UNITS_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "parser/search.h"
#include "parser/state.h"
#include "platform/testing/temp_drive_c.h"

namespace tarnwick {

class TUnitsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeParserUnit();
    ProjectUnits->Clear();
    ForgetSearchText();
  }
  void TearDown() override {
    ProjectUnits->Clear();
    ForgetSearchText();
  }

  // Writes `bytes` to C:\P\<name>.
  void Write(const std::string& name, const std::string& bytes) {
    std::filesystem::path path = Host(name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(Host(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Host(const std::string& name) const {
    return (drive_.C() / "P" / name).string();
  }
  void SetUnits(std::initializer_list<const char*> names) {
    ProjectUnits->Clear();
    for (const char* name : names) ProjectUnits->Add(name);
  }
  static constexpr const char* kSearchPath = "C:\\P";

  TTempDriveC drive_;
};

// A temporary file to hand a command as a stream; Text() reads it back.
class TCapture {
 public:
  TCapture() : file_(std::tmpfile()) {}
  explicit TCapture(const std::string& input) : TCapture() {
    std::fwrite(input.data(), 1, input.size(), file_);
    std::rewind(file_);
  }
  ~TCapture() { std::fclose(file_); }
  TCapture(const TCapture&) = delete;
  TCapture& operator=(const TCapture&) = delete;

  FILE* get() const { return file_; }
  std::string Text() {
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file_)) > 0)
      text.append(chunk, n);
    return text;
  }

 private:
  FILE* file_;
};

}  // namespace tarnwick

#endif  // TARNWICK_CLI_TESTING_UNITS_FIXTURE_H_
