#include "lsp/frame_reader.h"

#include <algorithm>

namespace tarnwick {

namespace {

constexpr std::string_view kLengthField = "content-length:";

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

// Shows a header value in an error message, cut and on one line.
std::string Shown(std::string_view value) {
  std::string text;
  for (char c : value.substr(0, 40)) {
    unsigned char u = static_cast<unsigned char>(c);
    text += u < 0x20 || u >= 0x7F ? '?' : c;
  }
  if (value.size() > 40) text += "...";
  return text;
}

}  // namespace

void TFrameReader::Feed(std::string_view bytes) {
  if (state_ == TState::kSkipBody && start_ == buffer_.size()) {
    const uint64_t n = std::min<uint64_t>(body_size_, bytes.size());
    body_size_ -= n;
    if (n > 0) after_newline_ = bytes[static_cast<size_t>(n) - 1] == '\n';
    bytes.remove_prefix(static_cast<size_t>(n));
    if (body_size_ == 0) state_ = TState::kHeader;
  }
  if (start_ > 0 && start_ * 2 >= buffer_.size()) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
}

void TFrameReader::Consume(size_t n) {
  if (n == 0) return;
  after_newline_ = buffer_[start_ + n - 1] == '\n';
  start_ += n;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
}

bool TFrameReader::InMessage() const {
  return state_ == TState::kBody || state_ == TState::kSkipBody ||
         (state_ == TState::kHeader && start_ < buffer_.size());
}

TFrameReader::TResult TFrameReader::Next(std::string* out) {
  for (;;) {
    const std::string_view available = std::string_view(buffer_).substr(start_);
    switch (state_) {
      case TState::kHeader: {
        if (available.empty()) return TResult::kNeedMore;
        return ReadHeader(out);
      }
      case TState::kBody: {
        if (available.size() < body_size_) return TResult::kNeedMore;
        out->assign(available.substr(0, static_cast<size_t>(body_size_)));
        Consume(static_cast<size_t>(body_size_));
        state_ = TState::kHeader;
        return TResult::kBody;
      }
      case TState::kSkipBody: {
        const uint64_t n = std::min<uint64_t>(body_size_, available.size());
        Consume(static_cast<size_t>(n));
        body_size_ -= n;
        if (body_size_ != 0) return TResult::kNeedMore;
        state_ = TState::kHeader;
        continue;
      }
      case TState::kResync: {
        // Only a line that starts with the length field can begin a
        // message; everything before it is dropped.
        size_t pos = 0;
        bool at_line_start = after_newline_;
        while (pos < available.size()) {
          if (at_line_start) {
            const size_t n =
                std::min(kLengthField.size(), available.size() - pos);
            if (SameIgnoringCase(available.substr(pos, n),
                                 kLengthField.substr(0, n))) {
              Consume(pos);
              if (n < kLengthField.size()) return TResult::kNeedMore;
              state_ = TState::kHeader;
              break;
            }
          }
          const size_t nl = available.find('\n', pos);
          if (nl == std::string_view::npos) {
            pos = available.size();
          } else {
            pos = nl + 1;
            at_line_start = true;
          }
        }
        if (state_ == TState::kResync) {
          Consume(pos);
          return TResult::kNeedMore;
        }
        continue;
      }
    }
  }
}

TFrameReader::TResult TFrameReader::ReadHeader(std::string* out) {
  const std::string_view available = std::string_view(buffer_).substr(start_);
  // Blank lines between messages are stepped over.
  size_t skip = 0;
  while (skip < available.size() &&
         (available[skip] == '\r' || available[skip] == '\n'))
    ++skip;
  if (skip > 0) {
    Consume(skip);
    return Next(out);
  }
  // The block ends at its first empty line.
  size_t end = std::string_view::npos;
  size_t pos = 0;
  for (;;) {
    const size_t nl = available.find('\n', pos);
    if (nl == std::string_view::npos) break;
    std::string_view line = available.substr(pos, nl - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = nl + 1;
    if (line.empty()) {
      end = pos;
      break;
    }
    if (pos > kMaxHeaderBytes) break;
  }
  if (end == std::string_view::npos) {
    if (available.size() <= kMaxHeaderBytes) return TResult::kNeedMore;
    Consume(std::min(available.size(), kMaxHeaderBytes));
    state_ = TState::kResync;
    *out = "header block has no end";
    return TResult::kError;
  }

  std::string error;
  bool has_length = false;
  uint64_t length = 0;
  pos = 0;
  while (pos < end && error.empty()) {
    const size_t nl = available.find('\n', pos);
    std::string_view line = available.substr(pos, nl - pos);
    pos = nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) break;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      error = "header line without a colon: " + Shown(line);
      break;
    }
    const std::string_view name = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    if (!SameIgnoringCase(name, "content-length")) continue;
    uint64_t n = 0;
    bool ok = !value.empty() && value.size() <= 19;
    for (char c : value) ok = ok && c >= '0' && c <= '9';
    if (ok) {
      for (char c : value) n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    if (!ok) {
      error = "bad Content-Length: " + Shown(value);
    } else if (has_length && n != length) {
      error = "two different Content-Length fields";
    }
    has_length = true;
    length = n;
  }
  Consume(end);
  if (error.empty() && !has_length) error = "header has no Content-Length";
  if (!error.empty()) {
    state_ = TState::kResync;
    *out = error;
    return TResult::kError;
  }
  body_size_ = length;
  if (length > max_body_) {
    state_ = TState::kSkipBody;
    *out = "message of " + std::to_string(length) +
           " bytes is larger than the limit of " + std::to_string(max_body_);
    return TResult::kError;
  }
  state_ = TState::kBody;
  return Next(out);
}

}  // namespace tarnwick
