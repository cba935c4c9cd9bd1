// Writes framed messages to the client's stream. Every message goes out
// whole under one lock, so the input thread (its answers to malformed
// input) and the worker thread (responses, notifications, requests to the
// client) never interleave their bytes.
//
// Does not own the file descriptor. Once a write fails (the client closed
// its end) nothing more is written and Broken() says so. Thread-safe.
#ifndef TARNWICK_LSP_MESSAGE_WRITER_H_
#define TARNWICK_LSP_MESSAGE_WRITER_H_

#include <atomic>
#include <mutex>

#include "lsp/json_rpc.h"

namespace tarnwick {

class TMessageWriter {
 public:
  explicit TMessageWriter(int fd) : fd_(fd) {}

  // False when the message could not be written whole.
  bool Send(const json& message);
  bool Broken() const { return broken_.load(); }

 private:
  int fd_;
  std::mutex mutex_;
  std::atomic<bool> broken_{false};
};

}  // namespace tarnwick

#endif  // TARNWICK_LSP_MESSAGE_WRITER_H_
