// A place on the command line, "FILE:LINE:COL", as def, refs and rename
// take it, and the line of a text that a place names.
#ifndef TARNWICK_CLI_PLACE_ARGUMENT_H_
#define TARNWICK_CLI_PLACE_ARGUMENT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick {

struct TPlaceArgument {
  std::string file;
  uint32_t line = 0;  // 1-based
  uint32_t col = 0;   // 1-based, in bytes
};

// Reads "FILE:LINE:COL"; FILE may hold colons of its own ("Z:\x.pas:3:4").
// False unless LINE and COL are numbers from 1 on.
bool ParsePlace(const std::string& text, TPlaceArgument* place);

// The line `line` (1-based) of `text`, without its end.
std::string_view LineOf(std::string_view text, uint32_t line);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_PLACE_ARGUMENT_H_
