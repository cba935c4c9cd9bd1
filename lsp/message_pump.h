// The input side of the server: a thread of its own that reads the
// client's stream, cuts it into messages and hands each one on as soon as
// it is complete, so that a `$/cancelRequest` is seen while the worker is
// busy with the request it cancels. Malformed input is answered here with
// the JSON-RPC error it deserves (a parse error, an invalid request) and
// reading goes on.
//
// The pump owns its thread and a pipe that wakes it; Stop (or the
// destructor) ends the thread even while it waits for input. It does not
// own the input descriptor or the writer, which must outlive it.
#ifndef TARNWICK_LSP_MESSAGE_PUMP_H_
#define TARNWICK_LSP_MESSAGE_PUMP_H_

#include <functional>
#include <thread>

#include "lsp/json_rpc.h"
#include "lsp/message_writer.h"

namespace tarnwick {

class TMessagePump {
 public:
  // `deliver` receives every well-formed message; `ended` is called once
  // when the input ends or cannot be read. Both run on the pump's thread.
  TMessagePump(int in_fd, TMessageWriter* writer,
               std::function<void(TIncoming)> deliver,
               std::function<void()> ended);
  ~TMessagePump();
  TMessagePump(const TMessagePump&) = delete;
  TMessagePump& operator=(const TMessagePump&) = delete;

  // False when the thread's wake-up pipe cannot be made.
  bool Start();
  void Stop();

 private:
  void Loop();

  int in_fd_;
  TMessageWriter* writer_;
  std::function<void(TIncoming)> deliver_;
  std::function<void()> ended_;
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace tarnwick

#endif  // TARNWICK_LSP_MESSAGE_PUMP_H_
