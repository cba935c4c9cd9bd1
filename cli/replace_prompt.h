// How a replace run talks to its user: where its questions, failures and
// summary go, and the question it asks about each occurrence. The plain
// and the exact replace ask alike, so a user's answers mean the same in
// both.
#ifndef TARNWICK_CLI_REPLACE_PROMPT_H_
#define TARNWICK_CLI_REPLACE_PROMPT_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace tarnwick {

// Where a run talks: answers come from `in`; the questions and failures go
// to `err`; the summary goes to `out`, or to `err` under --dry-run, whose
// `out` carries the diff alone. The streams belong to the caller.
struct TConsole {
  FILE* in;
  FILE* out;
  FILE* err;
};

enum class TAnswer { kYes, kNo, kAll, kQuit };

// "HOSTPATH:LINE:COLUMN:TEXT\n", the record `tarnwick find` prints.
std::string OccurrencePlace(const std::string& host_path, int64_t line,
                            int64_t column, std::string_view text);

// Shows `place` on console.err and asks "Replace this occurrence?" until
// an answer it knows comes (y, n, a, q, by their first letter, any case).
// The end of input is kQuit.
TAnswer Ask(const std::string& place, const TConsole& console);

// Asks `question` on console.err until y or n comes (by its first letter,
// any case); true for y. The end of input is n.
bool AskYesNo(const std::string& question, const TConsole& console);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_REPLACE_PROMPT_H_
