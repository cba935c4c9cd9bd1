// How much of a source exact mode reads, and what it says when a unit is
// too large to read. A unit or include file is read whole into memory; a
// file above kMaxSourceSize (a generated, sparse or hostile one) is
// skipped with a warning naming it, and a unit for which memory runs out
// is skipped the same way, so that one such file never ends the walk.
#ifndef TARNWICK_ENGINE_SOURCE_LIMITS_H_
#define TARNWICK_ENGINE_SOURCE_LIMITS_H_

#include <cerrno>
#include <cstdint>
#include <string>

namespace tarnwick {

// 64 MiB: ten times the largest file of the Free Pascal sources (a
// generated collation table of 5.7 MB), and a size any machine can read.
constexpr int64_t kMaxSourceSize = int64_t{64} << 20;

// The warning for a unit file that could not be read, by the errno of the
// read.
inline std::string UnreadableUnitWarning(int error) {
  return error == EFBIG ? "unit file is larger than 64 MiB; skipped"
                        : "unit file cannot be read";
}

constexpr char kOutOfMemoryWarning[] =
    "out of memory reading the unit; skipped";

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_SOURCE_LIMITS_H_
