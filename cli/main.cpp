// The tarnwick command: the add-in's unit list, find and replace from a
// terminal, on saved files.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/find_command.h"
#include "cli/replace_command.h"
#include "cli/units_command.h"
#include "cli/usage.h"
#include "platform/dir_cache.h"

int main(int argc, char** argv) {
  // One run is too short for folder watches to pay: checking a folder's
  // stat data costs less than the grace period (10-20 ms) the kernel waits
  // for when a process with inotify watches ends.
  tarnwick::SetDirWatchAllowed(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return tarnwick::UsageError("no command given");
  const std::string command = args.front();
  args.erase(args.begin());
  if (command == "help" || command == "--help" || command == "-h") {
    std::fputs(tarnwick::HelpText().c_str(), stdout);
    return 0;
  }
  if (command == "units") return tarnwick::RunUnitsCommand(args);
  if (command == "find") return tarnwick::RunFindCommand(args);
  if (command == "replace") return tarnwick::RunReplaceCommand(args);
  return tarnwick::UsageError("unknown command " + command);
}
