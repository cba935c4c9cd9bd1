// The names in a host folder, for the few callers that look for files by
// their extension (the language server finding a project) rather than by
// name through TFileSystem.
#ifndef TARNWICK_PLATFORM_LIST_FOLDER_H_
#define TARNWICK_PLATFORM_LIST_FOLDER_H_

#include <string>
#include <vector>

namespace tarnwick {

// The entries of `host_folder` but "." and "..", in no particular order;
// empty when the folder cannot be read.
std::vector<std::string> ListFolder(const std::string& host_folder);

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_LIST_FOLDER_H_
