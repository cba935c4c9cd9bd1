// The tarnwick command: the add-in's unit list, find and replace from a
// terminal, on saved files.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/find_command.h"
#include "cli/lsp_command.h"
#include "cli/rename_command.h"
#include "cli/replace_command.h"
#include "cli/symbol_commands.h"
#include "cli/units_command.h"
#include "cli/usage.h"
#include "cli/uses_command.h"
#include "cli/why_command.h"
#include "platform/heap_tuning.h"

// Called before anything else, so every command below runs with it in effect.
int main(int argc, char** argv) {
  tarnwick::TuneHeapGrowth();
  // argv[0], the program's own name, is left out; args holds only the words typed after it.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return tarnwick::UsageError("no command given");
  const std::string command = args.front();
  // The command word is removed, so each Run*Command receives only its own arguments: "tarnwick
  // units App.dpr" passes {"App.dpr"}.
  args.erase(args.begin());
  if (command == "help" || command == "--help" || command == "-h") {
    std::fputs(tarnwick::HelpText().c_str(), stdout);
    return 0;
  }
  if (command == "--version") {
    // TARNWICK_VERSION must be a string literal, since it is joined to its neighbours at compile
    // time.
    std::fputs("tarnwick " TARNWICK_VERSION "\n", stdout);
    return 0;
  }
  if (command == "units") return tarnwick::RunUnitsCommand(args);
  if (command == "find") return tarnwick::RunFindCommand(args);
  if (command == "replace") return tarnwick::RunReplaceCommand(args);
  if (command == "why") return tarnwick::RunWhyCommand(args);
  if (command == "uses") return tarnwick::RunUsesCommand(args);
  if (command == "def") return tarnwick::RunDefCommand(args);
  if (command == "refs") return tarnwick::RunRefsCommand(args);
  if (command == "rename") return tarnwick::RunRenameCommand(args);
  if (command == "lsp") return tarnwick::RunLspCommand(args);
  // Any other word, including options other than the help and version ones, is reported as an
  // unknown command.
  return tarnwick::UsageError("unknown command " + command);
}
