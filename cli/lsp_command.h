// `tarnwick lsp`: the language server for editors, on stdin and stdout.
#ifndef TARNWICK_CLI_LSP_COMMAND_H_
#define TARNWICK_CLI_LSP_COMMAND_H_

#include <string>
#include <vector>

namespace tarnwick {

// Runs the command on `args` (the words after "lsp"). Exits as the
// protocol asks: 0 after shutdown and exit, 1 otherwise; 2 on bad usage.
int RunLspCommand(const std::vector<std::string>& args);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_LSP_COMMAND_H_
