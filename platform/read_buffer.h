// The bytes of one file as read, in a buffer that a read fills without
// clearing it first. Kept from one read to the next, it costs neither the
// zero-filling of a fresh std::string nor fresh pages from the system: a
// walk reads file after file into the same one.
//
// It may also hold a std::string handed to it (Adopt), so that a reader
// that has its text as a string already needs no copy. Owns its bytes;
// text() is valid until the next Reserve, Adopt or Clear, or its end.
// Moving it moves the bytes; the bytes of a read stay where they were,
// while an adopted string's may not (a short one lives inside the string).
#ifndef TARNWICK_PLATFORM_READ_BUFFER_H_
#define TARNWICK_PLATFORM_READ_BUFFER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace tarnwick {

class TReadBuffer {
 public:
  TReadBuffer() = default;
  // A buffer moved from is empty, with no room.
  TReadBuffer(TReadBuffer&& other) noexcept { *this = std::move(other); }
  TReadBuffer& operator=(TReadBuffer&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    capacity_ = std::exchange(other.capacity_, 0);
    size_ = std::exchange(other.size_, 0);
    string_ = std::move(other.string_);
    other.string_.clear();
    adopted_ = std::exchange(other.adopted_, false);
    return *this;
  }

  std::string_view text() const {
    return adopted_ ? std::string_view(string_)
                    : std::string_view(bytes_.get(), size_);
  }
  size_t size() const { return adopted_ ? string_.size() : size_; }

  // Room for `capacity` bytes, the first `keep` of those held kept (the
  // rest is whatever was there): where a read writes. Throws bad_alloc.
  char* Reserve(size_t capacity, size_t keep = 0);
  // The first `size` bytes of the room reserved are the text.
  void SetSize(size_t size) { size_ = size; }
  // The text becomes `text`, without a copy.
  void Adopt(std::string text);
  // No text; the room stays for the next read.
  void Clear();

 private:
  std::unique_ptr<char[]> bytes_;
  size_t capacity_ = 0;
  size_t size_ = 0;
  std::string string_;
  bool adopted_ = false;
};

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_READ_BUFFER_H_
