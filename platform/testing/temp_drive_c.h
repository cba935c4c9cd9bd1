// Test helper: a temporary folder whose "c" subfolder is drive C: (through
// TARNWICK_DRIVES, with XDG_DATA_HOME pointed inside the folder too), and
// the real file system on it put in place as the process's current one.
// At the end of its scope it puts back the process's current directory,
// the environment and the file system, and removes the folder with all in
// it. So a test never touches the real home folder.
#ifndef TARNWICK_PLATFORM_TESTING_TEMP_DRIVE_C_H_
#define TARNWICK_PLATFORM_TESTING_TEMP_DRIVE_C_H_

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/disk_file_system.h"
#include "platform/file_system.h"
#include "platform/testing/scoped_env.h"

namespace tarnwick {

class TTempDriveC {
 public:
  // Makes the folder with C:\WINDOWS in it, as on a set-up machine.
  TTempDriveC() : old_cwd_(std::filesystem::current_path()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tarnwick-c-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed");
    }
    root_ = std::filesystem::canonical(pattern);
    std::filesystem::create_directories(C() / "WINDOWS");
    drives_.emplace("TARNWICK_DRIVES", ("C=" + C().string()).c_str());
    data_home_.emplace("XDG_DATA_HOME", (root_ / "data").c_str());
    fs_ = TDiskFileSystem::FromEnvironment();
    scoped_.emplace(fs_.get());
  }

  ~TTempDriveC() {
    std::error_code ignored;
    std::filesystem::current_path(old_cwd_, ignored);
    scoped_.reset();
    // Folders a test locked must open up to be removed.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             root_, std::filesystem::directory_options::skip_permission_denied,
             ignored)) {
      if (!entry.is_symlink() && entry.is_directory()) {
        std::filesystem::permissions(
            entry.path(), std::filesystem::perms::owner_all,
            std::filesystem::perm_options::add, ignored);
      }
    }
    std::filesystem::remove_all(root_, ignored);
  }

  TTempDriveC(const TTempDriveC&) = delete;
  TTempDriveC& operator=(const TTempDriveC&) = delete;

  // The temporary folder, and the host folder of drive C: in it.
  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path C() const { return root_ / "c"; }

 private:
  std::filesystem::path old_cwd_;
  std::filesystem::path root_;
  std::optional<TScopedEnv> drives_;
  std::optional<TScopedEnv> data_home_;
  std::unique_ptr<TDiskFileSystem> fs_;
  std::optional<TScopedFileSystem> scoped_;
};

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_TESTING_TEMP_DRIVE_C_H_
