// Feeds arbitrary source text to the uses-clause scanner. It may report an
// open clause, but must never crash or hang (every pass is linear).
#include <cstddef>
#include <cstdint>
#include <string>

#include "parser/scanner.h"
#include "platform/errors.h"
#include "platform/string_list.h"
#include "platform/text_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  tarnwick::TStringList lines;
  tarnwick::ForEachTextLine(text,
                            [&](std::string_view line) { lines.Add(line); });
  // The list and whole-text collectors must agree, errors included.
  tarnwick::TStringList names;
  long long failed_at = -1;
  try {
    tarnwick::CollectUsedUnits(lines, names);
  } catch (const tarnwick::EListError& e) {
    if (e.Index() != lines.Count()) __builtin_trap();
    failed_at = e.Index();
  }
  tarnwick::TStringList from_text;
  long long text_failed_at = -1;
  try {
    tarnwick::CollectUsedUnitsInText(text, from_text);
  } catch (const tarnwick::EListError& e) {
    text_failed_at = e.Index();
  }
  if (failed_at != text_failed_at || names.ToVector() != from_text.ToVector()) {
    __builtin_trap();
  }
  tarnwick::ContainsKeyword("USES", text);
  std::string stripped(text);
  tarnwick::StripBracedText(stripped, '{', '}');
  if (stripped.size() > text.size()) __builtin_trap();
  tarnwick::TStringList items;
  tarnwick::SplitUnitList(text, items);
  return 0;
}
