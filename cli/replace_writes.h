// The write path of a replace run, shared by `tarnwick replace` and
// `replace --exact`. A search collects the chosen replacements per file
// (TFilePlan); WriteReplacements then reads each file again, checks that
// it still holds what the search found, and writes all new versions beside
// their files, flushes them to disk together and renames each into place,
// atomically, byte for byte as it was except for the replaced text. A file
// that changed meanwhile (checked again right before its rename), has
// other hard links, or cannot be written, is left whole and reported, and
// the run goes on with the other files. The caller holds the run's
// TProjectLock (LockProjectFolder) from before the search until this ends.
#ifndef TARNWICK_CLI_REPLACE_WRITES_H_
#define TARNWICK_CLI_REPLACE_WRITES_H_

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cli/project_lock.h"
#include "cli/replace_prompt.h"

namespace tarnwick {

struct TReplaceRequest {
  std::string find;
  std::string replace;
  bool match_case = false;
  bool all = false;      // replace every occurrence without asking
  bool dry_run = false;  // print a unified diff of --all, write nothing
  // Replace a file with other hard links by a file of its own; otherwise
  // it is left as it was and reported.
  bool break_links = false;
  // Also replace in files outside the project's folders (replace --exact);
  // otherwise they are asked about, or left whole and reported.
  bool outside = false;
};

// One file's chosen replacements.
struct TFilePlan {
  std::string file_name;  // Windows form, to read and write it
  std::string host_path;  // to show
  // Offset and the bytes found there, to tell a file that changed since.
  std::vector<std::pair<size_t, std::string>> chosen;
  // The whole text the search read, when the choice depended on more than
  // the found bytes (whole words, code only): the file must still hold
  // exactly this.
  std::optional<std::string> searched;
};

// What a run has done so far.
struct TReplaceTally {
  size_t replaced = 0, skipped = 0, files_changed = 0;
  bool failed = false;
};

// Tells files apart by what they are on the host, so that two unit names
// (or spellings, or links) of one file make one entry.
using TFileKey = std::tuple<dev_t, ino_t, std::string>;
TFileKey FileKeyOf(const std::string& host_path);

// Takes the run's lock on the folder of PROJECT (as given on the command
// line) into `*lock`, waiting while another run holds it, and saying so on
// `err`.
void LockProjectFolder(const std::string& project_argument, FILE* err,
                       std::optional<TProjectLock>* lock);

// Removes the temporary files a killed run left in `host_folders`.
void RemoveStaleTempFilesIn(const std::vector<std::string>& host_folders);

// Writes (under --dry-run: shows as a unified diff on console.out) the
// chosen replacements of `plans`, adding to `tally`, and prints the
// summary. A file counts as changed only when its bytes change. Returns
// the exit code: 0 when every chosen replacement was made, 1 otherwise
// (also when `tally` already failed).
int WriteReplacements(std::vector<TFilePlan>& plans,
                      const TReplaceRequest& request, const TConsole& console,
                      TReplaceTally& tally);

// The write path of a change that must reach every file or none, such as
// a rename: every file is read again and checked as WriteReplacements
// does, and every new version is prepared; when one cannot be (it changed,
// has other hard links, cannot be written), none is written and each
// reason is reported. Right before the new versions take their places,
// every file is checked once more. Should one still fail to take its
// place after others did, those get their old contents back. Under
// --dry-run, shows the diff. Adds to `tally`, prints no summary, and is
// true when every file was written (or, under --dry-run, could be).
bool WriteAllOrNothing(std::vector<TFilePlan>& plans,
                       const TReplaceRequest& request, const TConsole& console,
                       TReplaceTally& tally);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_REPLACE_WRITES_H_
