/*
 * Resolves a unit name to an existing file by building dir\name.ext candidates. The directories
 * come from the search path, whose split is cached across calls, and the current directory, read
 * from a fresh probe on each call, is tried last unless the path lists it.
 */
#include "parser/resolve.h"

#include "parser/scanner.h"
#include "platform/file_system.h"
#include "platform/upcase.h"

namespace tarnwick {

namespace {

// Splitting is a pure function of the text, and a walk resolves thousands
// of names along the same path, so the last split is kept.
const std::vector<std::string>& SplitSearchPath(std::string_view search_path) {
  static std::string last_path;
  static std::vector<std::string> last_dirs;
  static bool valid = false;
  // A different path rebuilds last_dirs in place, so a reference returned earlier then sees the
  // new directories.
  if (!valid || last_path != search_path) {
    TStringList dirs;
    SplitUnitList(search_path, dirs);
    last_dirs = dirs.ToVector();
    last_path = search_path;
    valid = true;
  }
  return last_dirs;
}

}  // namespace

const std::vector<std::string>& UnitExtensions() {
  static const std::vector<std::string> extensions = {"PAS", "DPR"};
  return extensions;
}

std::string FindUnitFile(std::string_view search_path,
                         std::string_view unit_name,
                         const std::vector<std::string>& extensions) {
  TFileSystem& fs = FileSystem();
  const std::vector<std::string>& dirs = SplitSearchPath(search_path);
  std::unique_ptr<TFileProbe> probe = fs.NewProbe();
  const std::string current_dir = probe->CurrentDir();
  bool current_listed = false;
  for (const std::string& dir : dirs) {
    // Compared ignoring case: with z:\CWD listed and Z:\cwd current, the directory keeps its
    // listed place and is not tried again at the end.
    if (SameText(dir, current_dir)) current_listed = true;
  }

  std::string candidate;
  auto try_dir = [&](const std::string& dir) {
    for (const std::string& extension : extensions) {
      candidate.assign(dir);
      candidate += '\\';
      candidate += unit_name;
      candidate += '.';
      candidate += extension;
      if (probe->IsFile(candidate)) return true;
    }
    return false;
  };
  for (const std::string& dir : dirs) {
    if (try_dir(dir)) return candidate;
  }
  if (!current_listed && try_dir(current_dir)) return candidate;
  return "";
}

}  // namespace tarnwick
