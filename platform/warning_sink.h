// Where the engine's readers report what they noticed but could go on
// past: a source that the compiler would reject, an options file with an
// unknown macro, a package that cannot be found. The caller decides how to
// show them (a terminal prints them, a language server publishes them).
//
// The sink is called on the reader's thread, once per warning, with the
// host path of the file, its 1-based line (0 when no line applies) and the
// text. It must outlive the reader it is given to.
#ifndef TARNWICK_PLATFORM_WARNING_SINK_H_
#define TARNWICK_PLATFORM_WARNING_SINK_H_

#include <functional>
#include <string>

namespace tarnwick {

using TWarningSink =
    std::function<void(const std::string&, int, const std::string&)>;

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_WARNING_SINK_H_
