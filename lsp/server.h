// The core of the language server: the protocol's lifecycle, the queue of
// work, and the table of methods that the feature files fill.
//
// Two threads. The input thread (TMessagePump) calls Receive for every
// message: it answers `$/cancelRequest` at once by cancelling the
// request's token, keeps answers to the server's own requests, and queues
// everything else. The worker thread runs Run, which takes the queue in
// order: requests, notifications and the server's own jobs (indexing)
// run one at a time, so the state they work on needs no lock. A request
// cancelled before or while it runs is answered with RequestCancelled.
//
// Lifecycle: before `initialize` every request but it fails with
// ServerNotInitialized and notifications are dropped; after `shutdown`
// requests fail with InvalidRequest; `exit` ends Run with 0 after
// shutdown and 1 otherwise, and so does the input's end.
//
// Handlers run on the worker thread. The server does not own the writer.
#ifndef TARNWICK_LSP_SERVER_H_
#define TARNWICK_LSP_SERVER_H_

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "lsp/cancel_token.h"
#include "lsp/json_rpc.h"
#include "lsp/message_writer.h"

namespace tarnwick {

// A request handler throws this to answer with a JSON-RPC error.
struct TRpcFailure : std::runtime_error {
  TRpcFailure(int c, const std::string& message)
      : std::runtime_error(message), code(c) {}
  int code;
};

class TLanguageServer {
 public:
  using TRequestHandler =
      std::function<json(const json& params, const TCancelToken& cancel)>;
  using TNotificationHandler = std::function<void(const json& params)>;

  explicit TLanguageServer(TMessageWriter* writer) : writer_(writer) {}

  // The table of methods; fill it before Run. `initialize` is a request
  // like any other here, and the server keeps the lifecycle around it.
  void OnRequest(const std::string& method, TRequestHandler handler);
  void OnNotification(const std::string& method, TNotificationHandler handler);

  // Input thread.
  void Receive(TIncoming message);
  void InputEnded();

  // Worker thread: runs the queue until `exit` or the input's end, and
  // returns the exit code.
  int Run();

  // For handlers, on the worker thread.
  void Notify(const std::string& method, json params);
  // Queues `job` behind the work queued so far. Its token is cancelled by
  // CancelJobs, so that newer work can replace it.
  void Post(std::function<void(const TCancelToken&)> job);
  void CancelJobs();
  // Set before Run: a notification of `method` cancels the jobs as soon as
  // it arrives, before its turn comes: an edit makes a running walk out
  // of date.
  void CancelJobsOn(const std::string& method) { cancels_jobs_.insert(method); }
  // Sends a request to the client and waits for its answer. Nothing when
  // the client answered with an error, the input ended, `cancel` fired or
  // no answer came within 10 seconds.
  std::optional<json> CallClient(const std::string& method, json params,
                                 const TCancelToken& cancel);
  // Sends window/logMessage (1 error, 2 warning, 3 info, 4 log).
  void Log(int type, const std::string& text);

  bool shut_down() const { return shut_down_; }

 private:
  struct TWork {
    TIncoming message;
    std::function<void(const TCancelToken&)> job;
    TCancelToken token;
    bool input_ended = false;
  };

  void Push(TWork work);
  void Dispatch(TWork& work);
  void Answer(const TIncoming& request, const TCancelToken& token);
  void Forget(const json& id);

  TMessageWriter* writer_;
  std::map<std::string, TRequestHandler> requests_;
  std::map<std::string, TNotificationHandler> notifications_;
  std::set<std::string> cancels_jobs_;

  std::mutex mutex_;  // guards what follows, up to the worker's own state
  std::condition_variable changed_;
  std::deque<TWork> queue_;
  std::map<std::string, TCancelToken> running_;         // by the id's JSON text
  std::map<std::string, std::optional<json>> answers_;  // of CallClient
  std::set<std::string> failed_calls_;  // answered with an error
  TCancelToken jobs_;
  bool input_ended_ = false;

  // The worker's own state.
  bool initialized_ = false;
  bool shut_down_ = false;
  int next_call_ = 1;
};

}  // namespace tarnwick

#endif  // TARNWICK_LSP_SERVER_H_
