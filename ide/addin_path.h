// Where tarnwick-ide looks for the add-in library when it is not told.
// Installed, the library lives in the package's private folder beside the
// system's libraries (/usr/lib/<multiarch>/tarnwick); in the build tree it
// is in ../lib beside bin/. Both are found from the program's own folder,
// so a moved prefix or a build folder works the same. Pure functions over
// the file system; no state.
#ifndef TARNWICK_IDE_ADDIN_PATH_H_
#define TARNWICK_IDE_ADDIN_PATH_H_

#include <QString>

namespace tarnwick {

// The private folder relative to the program's folder, as the install
// rules place it ("../lib/x86_64-linux-gnu/tarnwick").
extern const char kPrivateLibraryFolder[];

// The add-in library for a program in `program_folder`: in
// `private_folder` (relative to it) when that folder exists, which is an
// installed program, even if the library itself is gone, so that the
// message names the file the package should have; otherwise
// ../lib/libtarnwick.so.
QString AddInPathFor(const QString& program_folder,
                     const QString& private_folder);

}  // namespace tarnwick

#endif  // TARNWICK_IDE_ADDIN_PATH_H_
