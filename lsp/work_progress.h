// Work-done progress that the server starts itself (LSP's
// window/workDoneProgress/create, then $/progress begin, reports, end),
// for indexing: "Indexing 120/276 units". Work that may be quick (a walk
// after an edit, which reads only what changed) shows progress only once
// it has taken half a second, so that typing does not make the editor
// flicker; reports come at most every 100 ms; the end always comes, also
// when the work is cancelled or fails.
//
// Does nothing when the client does not take progress or refuses the
// token. Lives for one piece of work on the worker thread.
#ifndef TARNWICK_LSP_WORK_PROGRESS_H_
#define TARNWICK_LSP_WORK_PROGRESS_H_

#include <chrono>
#include <cstddef>
#include <string>

#include "lsp/cancel_token.h"
#include "lsp/json_rpc.h"
#include "lsp/server.h"

namespace tarnwick {

class TWorkProgress {
 public:
  // With `supported`, asks the client for a token and begins: at once
  // when `at_once`, else with the first report after half a second.
  TWorkProgress(TLanguageServer& server, bool supported, bool at_once,
                const std::string& title, const TCancelToken& cancel);
  ~TWorkProgress();
  TWorkProgress(const TWorkProgress&) = delete;
  TWorkProgress& operator=(const TWorkProgress&) = delete;

  // "Indexing READ/KNOWN units", with READ/KNOWN as the percentage.
  void Units(size_t read, size_t known);
  void End(const std::string& message = "");

 private:
  void Begin();
  void Send(json value);

  TLanguageServer& server_;
  bool supported_;
  std::string title_;
  const TCancelToken& cancel_;
  std::chrono::steady_clock::time_point started_;
  bool begun_ = false;
  json token_;  // null when there is no progress to send
  bool ended_ = false;
  std::chrono::steady_clock::time_point last_report_;
};

}  // namespace tarnwick

#endif  // TARNWICK_LSP_WORK_PROGRESS_H_
