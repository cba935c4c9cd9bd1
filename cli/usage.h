// The tool's help text, its output lines and its two ways of complaining.
#ifndef TARNWICK_CLI_USAGE_H_
#define TARNWICK_CLI_USAGE_H_

#include <cstdio>
#include <string>

namespace tarnwick {

// The full help text, ending in a newline.
const std::string& HelpText();

// Prints `text` and a newline to stdout, as the bytes they are (names and
// paths go out like grep's output).
void PrintLine(const std::string& text);

// Prints "tarnwick: <message>" and a hint to stderr; returns exit code 2.
int UsageError(const std::string& message);

// Prints "tarnwick: <message>" as one line to `stream`.
void ReportFailure(const std::string& message, FILE* stream = stderr);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_USAGE_H_
