#include "lsp/message_writer.h"

#include <errno.h>
#include <unistd.h>

namespace tarnwick {

bool TMessageWriter::Send(const json& message) {
  const std::string frame = FrameMessage(message);
  std::lock_guard<std::mutex> lock(mutex_);
  if (broken_) return false;
  size_t done = 0;
  while (done < frame.size()) {
    const ssize_t n = ::write(fd_, frame.data() + done, frame.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      broken_ = true;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace tarnwick
