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

// A path as the first field of a warning line: as it is, unless it holds
// a control character (a line break in a folder's name) or starts with a
// double quote; then in double quotes with C's escapes (\\, \", \n, \r,
// \t, \ooo), so that the line stays one line and a reader (the IDE) gets
// the path back exactly.
std::string LinePath(const std::string& path);

// Prints "tarnwick: <message>" and a hint to stderr; returns exit code 2.
int UsageError(const std::string& message);

// Prints "tarnwick: <message>" as one line to `stream`.
void ReportFailure(const std::string& message, FILE* stream = stderr);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_USAGE_H_
