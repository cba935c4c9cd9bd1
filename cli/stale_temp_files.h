// The temporary files that a killed run left behind. A write goes to
// ".tarnwick-PID-N.tmp" beside its file and is renamed over it; a run
// killed in between leaves that file. A later run removes those whose
// process is gone, so that a crash leaves no litter for long.
#ifndef TARNWICK_CLI_STALE_TEMP_FILES_H_
#define TARNWICK_CLI_STALE_TEMP_FILES_H_

#include <string>

namespace tarnwick {

// True for a name the writer gives its temporary files, with its PID in
// `*pid`.
bool ParseTempFileName(const std::string& name, long* pid);

// Removes from `host_folder` the temporary files of processes that no
// longer run. A live process's file (the IDE saving just now) is kept.
void RemoveStaleTempFiles(const std::string& host_folder);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_STALE_TEMP_FILES_H_
