#include "platform/text_list.h"

#include "platform/errors.h"
#include "platform/file_system.h"

namespace tarnwick {

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  ForEachTextLine(text,
                  [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::string JoinTextLines(const TStrings& lines) {
  std::string text;
  for (int i = 0; i < lines.Count(); ++i) {
    text += lines.Get(i);
    text += "\r\n";
  }
  return text;
}

std::string ReadTextFile(std::string_view file_name) {
  std::string contents;
  if (!FileSystem().ReadFile(file_name, &contents)) {
    throw EFOpenError(std::string(file_name));
  }
  return contents;
}

void LoadTextList(std::string_view file_name, TStrings& list) {
  const std::string contents = ReadTextFile(file_name);
  list.Clear();
  ForEachTextLine(contents, [&](std::string_view line) { list.Add(line); });
}

void SaveTextList(std::string_view file_name, const TStrings& list) {
  if (!FileSystem().WriteFile(file_name, JoinTextLines(list))) {
    throw EFCreateError(std::string(file_name));
  }
}

}  // namespace tarnwick
