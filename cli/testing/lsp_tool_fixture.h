// A fixture for tests that drive the real `tarnwick lsp`: a temporary
// project root, removed afterwards, that also holds the server's cache and
// data folders, so nothing the server keeps lands in the real home folder.
// Files are named relative to the root.
#ifndef TARNWICK_CLI_TESTING_LSP_TOOL_FIXTURE_H_
#define TARNWICK_CLI_TESTING_LSP_TOOL_FIXTURE_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "lsp/uri.h"
#include "platform/testing/scoped_env.h"

namespace tarnwick {

class TLspToolFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tarnwick_lsp_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    cache_ = std::make_unique<TScopedEnv>("XDG_CACHE_HOME",
                                          (root_ / "cache").string().c_str());
    data_ = std::make_unique<TScopedEnv>("XDG_DATA_HOME",
                                         (root_ / "data").string().c_str());
  }
  void TearDown() override {
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }

  void Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = root_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Host(const std::string& name) const {
    return (root_ / name).string();
  }
  std::string Uri(const std::string& name) const {
    return UriOfHostPath(Host(name));
  }

  std::filesystem::path root_;
  std::unique_ptr<TScopedEnv> cache_, data_;
};

}  // namespace tarnwick

#endif  // TARNWICK_CLI_TESTING_LSP_TOOL_FIXTURE_H_
