// Cuts a byte stream into the bodies of the language server protocol's
// base protocol: a header block of "Name: value" lines ended by an empty
// line, then exactly Content-Length bytes of body. Content-Type is
// tolerated, other fields are ignored; header names ignore letter case and
// a bare LF ends a header line as well as CR LF does.
//
// A header block that cannot be read (no or a bad Content-Length, a block
// without an end) is reported once, and the reader then looks for the next
// line that starts "Content-Length:" to go on from. A body larger than the
// cap is reported and skipped without being kept. Nothing the stream holds
// makes the reader keep more than one header block and one body.
//
// A plain value, used by one thread; it owns what it buffered.
#ifndef TARNWICK_LSP_FRAME_READER_H_
#define TARNWICK_LSP_FRAME_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick {

class TFrameReader {
 public:
  static constexpr size_t kMaxHeaderBytes = 8192;
  static constexpr uint64_t kDefaultMaxBody = uint64_t{256} << 20;

  explicit TFrameReader(uint64_t max_body = kDefaultMaxBody)
      : max_body_(max_body) {}

  // Appends bytes read from the stream.
  void Feed(std::string_view bytes);

  enum class TResult {
    kNeedMore,  // nothing complete yet: feed more
    kBody,      // `*out` is one message body
    kError,     // `*out` says what was wrong; call Next again
  };
  TResult Next(std::string* out);

  // True while a header block or a body has begun and is not complete.
  bool InMessage() const;

 private:
  enum class TState { kHeader, kBody, kSkipBody, kResync };

  TResult ReadHeader(std::string* out);
  void Consume(size_t n);

  uint64_t max_body_;
  TState state_ = TState::kHeader;
  std::string buffer_;
  size_t start_ = 0;           // bytes of buffer_ before it are consumed
  uint64_t body_size_ = 0;     // of the body being read or skipped
  bool after_newline_ = true;  // the last byte consumed ended a line
};

}  // namespace tarnwick

#endif  // TARNWICK_LSP_FRAME_READER_H_
