// Reads a small settings file the user keeps beside a project, carefully:
// only a regular file (a symbolic link to one is fine), opened without
// blocking so that a FIFO or a device put in its place cannot hang the
// reader, and never more than a cap.
#ifndef TARNWICK_PLATFORM_SMALL_FILE_H_
#define TARNWICK_PLATFORM_SMALL_FILE_H_

#include <cstddef>
#include <string>

namespace tarnwick {

enum class TSmallFileStatus {
  kRead,        // `contents` holds the file
  kMissing,     // there is no such file
  kNotRegular,  // it is a folder, a FIFO, a device...
  kTooLarge,    // larger than the cap
  kFailed,      // it could not be opened or read: `error` says why
};

TSmallFileStatus ReadSmallFile(const std::string& host_path, size_t cap,
                               std::string* contents, std::string* error);

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_SMALL_FILE_H_
