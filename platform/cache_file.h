// The files of a cache (see cache_folder.h): each read whole, and written
// so that several processes may write the same one at once: the data goes
// to a temporary file of the writer's own beside it, which is then renamed
// over it, so a reader sees the old file or a new one, never a mix or a
// part. Nothing is flushed to disk: a cache file lost to a power cut, or
// cut short by one, is made again, as its readers check what they read.
//
// Plain functions on host paths; the caller owns what they return.
#ifndef TARNWICK_PLATFORM_CACHE_FILE_H_
#define TARNWICK_PLATFORM_CACHE_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwick {

// Reads the regular file `host_path` whole into `*data`; false when it
// cannot be read, or holds more than `max_size` bytes (nothing is then
// read).
bool ReadCacheFile(const std::string& host_path, size_t max_size,
                   std::string* data);

// Replaces `host_path` by `data`, making its folder (not the ones above)
// when missing; a symbolic link there is replaced, not followed. False
// when it cannot be written; the old file, if any, is then as it was, and
// no temporary file is left.
bool WriteCacheFile(const std::string& host_path, std::string_view data);

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_CACHE_FILE_H_
