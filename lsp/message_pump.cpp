#include "lsp/message_pump.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "lsp/frame_reader.h"

namespace tarnwick {

TMessagePump::TMessagePump(int in_fd, TMessageWriter* writer,
                           std::function<void(TIncoming)> deliver,
                           std::function<void()> ended)
    : in_fd_(in_fd),
      writer_(writer),
      deliver_(std::move(deliver)),
      ended_(std::move(ended)) {}

TMessagePump::~TMessagePump() {
  Stop();
  for (int fd : wake_) {
    if (fd >= 0) ::close(fd);
  }
}

bool TMessagePump::Start() {
  if (::pipe2(wake_, O_CLOEXEC) != 0) return false;
  thread_ = std::thread([this] { Loop(); });
  return true;
}

void TMessagePump::Stop() {
  if (!thread_.joinable()) return;
  const char byte = 0;
  while (::write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
  }
  thread_.join();
}

void TMessagePump::Loop() {
  TFrameReader frames;
  std::string chunk(1 << 16, '\0');
  std::string body;
  for (;;) {
    pollfd fds[2] = {{in_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents != 0) return;  // stopped: not the input's end
    if (fds[0].revents == 0) continue;
    const ssize_t n = ::read(in_fd_, chunk.data(), chunk.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    frames.Feed(std::string_view(chunk.data(), static_cast<size_t>(n)));
    for (;;) {
      const TFrameReader::TResult r = frames.Next(&body);
      if (r == TFrameReader::TResult::kNeedMore) break;
      if (r == TFrameReader::TResult::kError) {
        writer_->Send(ErrorMessage(nullptr, kParseError, body));
        continue;
      }
      TIncoming message = ParseMessage(body);
      if (message.kind == TIncoming::TKind::kInvalid) {
        writer_->Send(
            ErrorMessage(message.id, message.fault_code, message.fault));
        continue;
      }
      deliver_(std::move(message));
    }
  }
  ended_();
}

}  // namespace tarnwick
