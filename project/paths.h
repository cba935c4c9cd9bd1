// Small rules for the Windows-form paths that project files hold: the
// folder of a file, joining, and making a path absolute against a folder,
// tidied as Windows tidies it ("." and ".." collapse as text).
#ifndef TARNWICK_PROJECT_PATHS_H_
#define TARNWICK_PROJECT_PATHS_H_

#include <string>
#include <string_view>

namespace tarnwick {

// The folder part of a path without its last separator; a drive's root
// keeps its backslash ("C:\App.dpr" -> "C:\"). "" when there is none.
std::string FolderOf(std::string_view path);
// The same, as a view into `path`.
std::string_view FolderPartOf(std::string_view path);

// `folder` + "\" + `name`, with one separator between them.
std::string JoinPath(std::string_view folder, std::string_view name);

// `path` made absolute against `base` (an absolute folder) and tidied.
// "/x" and "\x" are on `base`'s drive; "C:\x" stands as it is.
std::string AbsolutePath(std::string_view path, std::string_view base);

// The file name after the last separator.
std::string_view FileNameOf(std::string_view path);

// The extension with its dot, lower case (".lpi"), or "".
std::string ExtensionOf(std::string_view path);

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_PATHS_H_
