// The `tarnwick.find` command of workspace/executeCommand, which an IDE's
// Find and Replace in Project ask: every occurrence of a text in the
// project's unit files as the editor has them (an open document's text,
// else the file's), each file once, in the order of the project's units
// and left to right within a file, none overlapping. A line is compared in
// its own encoding, as `tarnwick find --exact` compares.
//
// Arguments: [{"text": T, "matchCase": B, "word": B}] ("matchCase" and
// "word" may be left out: false). The answer: a list of {"uri", "range",
// "line"}, the line being the occurrence's line's text.
//
// Pure functions; the session gives the texts.
#ifndef TARNWICK_LSP_PROJECT_FIND_H_
#define TARNWICK_LSP_PROJECT_FIND_H_

#include <string>

#include "lsp/json_rpc.h"
#include "lsp/line_index.h"

namespace tarnwick {

struct TProjectFindRequest {
  std::string text;
  bool match_case = false;
  bool word = false;
};

// Reads the command's arguments; throws TRpcFailure (InvalidParams) that
// says what is wrong.
TProjectFindRequest ReadProjectFindArguments(const json& arguments);

// Appends the occurrences in one file's `text`, named by `uri`, to
// `found`, with ranges in `encoding`.
void AppendOccurrences(const TProjectFindRequest& request,
                       const std::string& uri, const std::string& text,
                       TPositionEncoding encoding, json* found);

}  // namespace tarnwick

#endif  // TARNWICK_LSP_PROJECT_FIND_H_
