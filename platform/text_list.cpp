/*
 * Reads and writes lists of lines as 8-bit text through FileSystem(), the process's current file
 * system. A failed read throws EFOpenError and a failed write throws EFCreateError, each with the
 * caller's name and the error number.
 */
#include "platform/text_list.h"

#include <cerrno>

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
    // Zero lines give an empty text.
    text += "\r\n";
  }
  return text;
}

std::string ReadTextFile(std::string_view file_name) {
  std::string contents;
  if (!FileSystem().ReadFile(file_name, &contents)) {
    // errno is copied before the name string is built, because that allocation may change it.
    int error = errno;
    throw EFOpenError(std::string(file_name), error);
  }
  return contents;
}

void LoadTextList(std::string_view file_name, TStrings& list) {
  // The file is read before Clear, so a throw leaves the list as it was.
  const std::string contents = ReadTextFile(file_name);
  list.Clear();
  ForEachTextLine(contents, [&](std::string_view line) { list.Add(line); });
}

void SaveTextList(std::string_view file_name, const TStrings& list) {
  // The program's own file: a symbolic link in its place is replaced, so
  // that a project cannot make it overwrite the file the link names.
  TFileSystem::TWriteOptions options;
  options.replace_link = true;
  TFileSystem::TWriteResult result =
      FileSystem().WriteFileWith(file_name, JoinTextLines(list), options);
  if (result.status != TFileSystem::TWriteStatus::kWritten) {
    throw EFCreateError(std::string(file_name), result.error);
  }
}

}  // namespace tarnwick
