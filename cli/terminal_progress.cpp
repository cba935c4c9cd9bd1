#include "cli/terminal_progress.h"

#include <unistd.h>

#include <string>

namespace tarnwick {

namespace {
// Often enough to look alive, rarely enough to cost nothing.
constexpr auto kInterval = std::chrono::milliseconds(100);
}  // namespace

TTerminalProgress::TTerminalProgress(FILE* stream, const TStrings& found)
    : stream_(stream), found_(found), enabled_(isatty(fileno(stream)) == 1) {}

TTerminalProgress::~TTerminalProgress() {
  if (shown_) std::fputs("\r\033[K", stream_);
}

void TTerminalProgress::SetPanelText(int, const std::string& text) {
  if (!enabled_) return;
  auto now = std::chrono::steady_clock::now();
  if (now - last_ < kInterval) return;
  last_ = now;
  shown_ = true;
  std::string line = "\r\033[K" + std::to_string(found_.Count()) + " ";
  std::fwrite(line.data(), 1, line.size(), stream_);
  std::fwrite(text.data(), 1, text.size(), stream_);
  std::fflush(stream_);
}

}  // namespace tarnwick
