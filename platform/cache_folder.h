// Where the program keeps what it works out and can work out again: the
// folder of its caches, $XDG_CACHE_HOME/tarnwick, or ~/.cache/tarnwick
// when that variable is unset or not an absolute path. Anything in it may
// be deleted at any time.
//
// A plain function of the environment; the caller owns the string.
#ifndef TARNWICK_PLATFORM_CACHE_FOLDER_H_
#define TARNWICK_PLATFORM_CACHE_FOLDER_H_

#include <string>

namespace tarnwick {

// The folder's host path, or "" when neither XDG_CACHE_HOME nor HOME is an
// absolute path. With `create`, the folder (and the one above it, as XDG
// wants, private to the user) is made when missing; one that cannot be
// made is still named: writing into it then fails, as for any cache that
// cannot be written.
std::string UserCacheFolder(bool create);

// What tells this build of the running program from any other: its
// file's device, inode, size and modification time, or "" when they
// cannot be known. A cache of what the program worked out keys by it, as
// another build may work things out otherwise.
std::string ProgramStamp();

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_CACHE_FOLDER_H_
