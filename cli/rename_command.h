// `tarnwick rename [OPTIONS] [PROJECT] FILE:LINE:COL NEWNAME [--dry-run]
// [--break-links] [--outside]`: renames the declaration the name at
// FILE:LINE:COL stands for, with every place that names it in the
// project's units and form files, as the symbol layer plans it
// (symbols/rename_plan.h). OPTIONS are those of def and refs.
//
// Writes by replace's write path, every file or none (WriteAllOrNothing):
// under the project's lock, each file checked again right before it is
// replaced, hard links kept unless --break-links, files outside the
// project's folders only with --outside or when the user says so at the
// terminal. Exit codes: 0 renamed (or, under --dry-run, shown), 1 refused
// or not written (nothing was renamed), 2 bad usage.
#ifndef TARNWICK_CLI_RENAME_COMMAND_H_
#define TARNWICK_CLI_RENAME_COMMAND_H_

#include <string>
#include <vector>

namespace tarnwick {

int RunRenameCommand(const std::vector<std::string>& args);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_RENAME_COMMAND_H_
