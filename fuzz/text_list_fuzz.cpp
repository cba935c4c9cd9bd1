// Reads arbitrary bytes as a text list, writes the list back and reads it
// again: the second reading must give the same lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/string_list.h"
#include "platform/text_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  tarnwick::TStringList lines;
  tarnwick::ForEachTextLine(text,
                            [&](std::string_view line) { lines.Add(line); });
  for (int i = 0; i < lines.Count(); ++i) {
    if (lines[i].find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
      __builtin_trap();
    }
  }
  std::string written = tarnwick::JoinTextLines(lines);
  if (tarnwick::SplitTextLines(written) != lines.ToVector()) __builtin_trap();

  tarnwick::TStringList sorted(true, tarnwick::TDuplicates::kIgnore);
  for (int i = 0; i < lines.Count(); ++i) sorted.Add(lines[i]);
  for (int i = 0; i < lines.Count(); ++i) {
    if (sorted.IndexOf(lines[i]) < 0) __builtin_trap();
  }
  return 0;
}
