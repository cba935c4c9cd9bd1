// Which project the server serves when the client does not say: the
// nearest project file found upward from a folder, a Lazarus project
// (.lpi) before a Delphi one (.dproj) before a main file (.lpr, .dpr) in
// the same folder, and by name (bytes) among several of a kind. Extensions
// match ignoring letter case.
#ifndef TARNWICK_LSP_PROJECT_LOCATOR_H_
#define TARNWICK_LSP_PROJECT_LOCATOR_H_

#include <functional>
#include <string>
#include <vector>

namespace tarnwick {

using TFolderLister =
    std::function<std::vector<std::string>(const std::string& host_folder)>;

// The host path of the project file nearest to `host_folder` (itself
// first, then each folder above it, to the root), or "".
std::string FindProjectUpward(const std::string& host_folder,
                              const TFolderLister& list_folder);

// The project file named by the client's option `value` (a path or a file
// URI; a relative path is taken from `base_folder`), as a host path; ""
// when it names nothing usable.
std::string ProjectFromOption(const std::string& value,
                              const std::string& base_folder);

}  // namespace tarnwick

#endif  // TARNWICK_LSP_PROJECT_LOCATOR_H_
