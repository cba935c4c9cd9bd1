// Test helper: source trees made to hurt a reader, each small on disk but
// costly to a naive one. Uses graphs whose elementary cycles number in the
// millions, include files that each include the next one twice (reading
// them all doubles with each level), and files far larger than any unit,
// made sparse so that they cost no disk. Every tree keeps a unit AFTER
// used past the costly part, so a test can see that the walk went on.
//
// A THostileTree is a plain value: file names relative to the tree's
// folder and their texts. Put it on the in-memory file system or on disk.
#ifndef TARNWICK_ENGINE_TESTING_HOSTILE_TREES_H_
#define TARNWICK_ENGINE_TESTING_HOSTILE_TREES_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/mem_file_system.h"

namespace tarnwick {

struct THostileTree {
  std::string project = "P.dpr";  // the main file
  std::vector<std::pair<std::string, std::string>> files;
};

// P uses U0..U<units-1> and AFTER; each Ui uses every other Uj in its
// interface. 10 units have over a million elementary cycles.
THostileTree CompleteUses(int units);

// P uses U0..U<units-1> and AFTER; each Ui uses the next `next` units of the
// ring in its interface.
THostileTree UsesRing(int units, int next);

// P includes L1.inc twice, each Lk.inc includes L<k+1>.inc twice down to
// `levels`, and then P uses AFTER: 2^(levels+1) - 2 includes, read fully.
THostileTree DoubleIncludes(int levels);

// P uses BIG and then AFTER; BIG.pas is not in the tree: make it with
// MakeSparseFile.
THostileTree UsesBigUnit();

// Puts the tree's files below `windows_folder` ("Z:\p").
void AddTree(const THostileTree& tree, const std::string& windows_folder,
             TMemFileSystem* fs);
// Writes the tree's files into the host folder `host_folder`.
void WriteTree(const THostileTree& tree, const std::string& host_folder);

// Makes `host_path` a file of `size` bytes that takes no disk: a unit
// header, then a hole (zero bytes). False, with no file left behind,
// where the file system cannot hold it sparse.
bool MakeSparseFile(const std::string& host_path, int64_t size);

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_TESTING_HOSTILE_TREES_H_
