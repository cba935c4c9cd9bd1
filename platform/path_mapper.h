// Windows path strings and their host counterparts, as plain text.
//
// A Windows path is tidied the way Windows tidies it before any lookup:
// "\" and "/" both separate and a repeated separator counts as one; "." and
// ".." collapse as text (Z:\src\nosuch\..\lib is Z:\src\lib); trailing dots
// and blanks are dropped from each component; a relative path resolves
// against the current directory, and one that starts with a separator is on
// the current drive.
//
// TPathMapper holds the drive table: Z: is "/", C: a data folder, and
// TARNWICK_DRIVES ("C=/srv/c;D=/mnt/d") can override or add drives. It does
// no file system access and matches no letter case; that is the file
// system's job.
#ifndef TARNWICK_PLATFORM_PATH_MAPPER_H_
#define TARNWICK_PLATFORM_PATH_MAPPER_H_

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// An absolute, tidied Windows path: a drive letter (upper case) and its
// components below the drive's root.
struct TWinPath {
  char drive = 'Z';
  std::vector<std::string> parts;

  bool operator==(const TWinPath&) const = default;
  // "C:\Work\App.dpr"; the root alone is "C:\".
  std::string ToString() const;
};

// Tidies `path` against `current_dir` (itself absolute and tidy).
TWinPath NormalizeWinPath(std::string_view path, const TWinPath& current_dir);

// Puts NormalizeWinPath(path, current_dir).ToString() into `text`, reusing
// its buffer: a lookup's hot path makes no allocation. This is the one
// implementation of the tidying; NormalizeWinPath splits its text.
void TidyWinPathInto(std::string_view path, const TWinPath& current_dir,
                     std::string* text);

// Whether `path` is absolute and tidy already: what TidyWinPathInto gives
// for it is the same text ("C:\\Work\\App", "C:\\"), so callers on a hot
// path may skip the tidying.
bool IsTidyWinPath(std::string_view path);
// Whether tidying keeps `part`, one component of a path, as it is: not
// empty, "." or "..", and not ending in a dot or a blank.
bool IsTidyPart(std::string_view part);

class TPathMapper {
 public:
  // `drives` maps an upper-case letter to an absolute host folder.
  explicit TPathMapper(std::map<char, std::string> drives);

  // The table the process uses: Z: is "/"; C: is $XDG_DATA_HOME/tarnwick/
  // drive_c (or ~/.local/share/tarnwick/drive_c); then TARNWICK_DRIVES.
  // `default_c_folder` receives the default C: folder when TARNWICK_DRIVES
  // does not override it (that folder is created on first use), else "".
  static TPathMapper FromEnvironment(std::string* default_c_folder);

  // The host folder behind `drive`, without a trailing "/" except for "/".
  std::optional<std::string> DriveRoot(char drive) const;

  // The host path of `path`, spelled as given (no case matching); empty when
  // the drive is unknown.
  std::string ToHostPathLexical(const TWinPath& path) const;

  // The Windows form of an absolute host path: the drive whose folder holds
  // it most closely, Z: failing all others.
  TWinPath FromHostPath(std::string_view host_path) const;

  const std::map<char, std::string>& Drives() const { return drives_; }

 private:
  std::map<char, std::string> drives_;
};

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_PATH_MAPPER_H_
