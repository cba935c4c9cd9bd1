#include "cli/lsp_command.h"

#include <unistd.h>

#include "cli/usage.h"
#include "lsp/run_language_server.h"

namespace tarnwick {

int RunLspCommand(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    // Editors' clients add --stdio; it is the only way there is.
    if (arg != "--stdio") return UsageError("unknown option " + arg);
  }
  // The protocol gets stdout to itself: anything else that would print
  // there (a compiler asked for its symbols) goes to stderr instead.
  const int protocol = ::dup(STDOUT_FILENO);
  if (protocol < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    ReportFailure("cannot set up the output for the language server");
    return 1;
  }
  const int code = RunLanguageServer(STDIN_FILENO, protocol);
  ::close(protocol);
  return code;
}

}  // namespace tarnwick
