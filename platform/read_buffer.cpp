#include "platform/read_buffer.h"

#include <algorithm>
#include <cstring>

namespace tarnwick {

char* TReadBuffer::Reserve(size_t capacity, size_t keep) {
  if (adopted_) {
    // The adopted text moves into the room, if it is to be kept.
    keep = std::min(keep, string_.size());
    if (capacity_ < std::max(capacity, keep)) {
      bytes_ = std::make_unique_for_overwrite<char[]>(std::max(capacity, keep));
      capacity_ = std::max(capacity, keep);
    }
    std::memcpy(bytes_.get(), string_.data(), keep);
    string_ = std::string();
    adopted_ = false;
    size_ = keep;
    return bytes_.get();
  }
  keep = std::min(keep, size_);
  if (capacity > capacity_) {
    // Not zero-filled: a read writes what is used.
    auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
    if (keep != 0) std::memcpy(bigger.get(), bytes_.get(), keep);
    bytes_ = std::move(bigger);
    capacity_ = capacity;
  }
  size_ = keep;
  return bytes_.get();
}

void TReadBuffer::Adopt(std::string text) {
  string_ = std::move(text);
  adopted_ = true;
  size_ = 0;
}

void TReadBuffer::Clear() {
  string_ = std::string();
  adopted_ = false;
  size_ = 0;
}

}  // namespace tarnwick
