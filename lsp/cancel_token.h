// Cancellation of one piece of work: the side that wants it stopped calls
// Cancel, the work calls Check at its steps and leaves by the exception
// TCancelled. The server makes a token per request; `$/cancelRequest`
// (read on the input thread) cancels it while the request runs on the
// worker thread.
//
// Copies share one flag; a default token is never cancelled. Safe to use
// from any thread.
#ifndef TARNWICK_LSP_CANCEL_TOKEN_H_
#define TARNWICK_LSP_CANCEL_TOKEN_H_

#include <atomic>
#include <memory>

namespace tarnwick {

// Thrown by TCancelToken::Check. Not an std::exception, so that no
// catch-all for failures swallows it.
struct TCancelled {};

class TCancelToken {
 public:
  TCancelToken() : flag_(std::make_shared<std::atomic<bool>>(false)) {}

  void Cancel() const { flag_->store(true, std::memory_order_relaxed); }
  bool IsCancelled() const { return flag_->load(std::memory_order_relaxed); }
  void Check() const {
    if (IsCancelled()) throw TCancelled();
  }

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace tarnwick

#endif  // TARNWICK_LSP_CANCEL_TOKEN_H_
