// The bytes of the engine's cache files: numbers as variable-length
// integers, texts with their length first, and a frame around the whole
// (a magic text, a format version, the length of the rest and a checksum
// of it), so that a file of another version, cut short or damaged anywhere
// is told from a good one before anything in it is believed.
//
// TByteWriter grows a string it owns; TByteReader reads a view of bytes
// that must outlive it, and once anything is out of place (past the end,
// a number too large) it fails for good: every later read gives zero or
// nothing, and ok() is false.
#ifndef TARNWICK_ENGINE_BYTE_CODEC_H_
#define TARNWICK_ENGINE_BYTE_CODEC_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tarnwick {

class TByteWriter {
 public:
  void Number(uint64_t value) {
    while (value >= 0x80) {
      body_.push_back(static_cast<char>((value & 0x7F) | 0x80));
      value >>= 7;
    }
    body_.push_back(static_cast<char>(value));
  }
  void Signed(int64_t value) {
    // Zigzag: small negative numbers stay short.
    Number((static_cast<uint64_t>(value) << 1) ^
           static_cast<uint64_t>(value >> 63));
  }
  void Flag(bool value) { Number(value ? 1 : 0); }
  void Bytes(std::string_view bytes) {
    Number(bytes.size());
    body_ += bytes;
  }
  void Stamp(const TFileSystem::TStamp& stamp) {
    Number(stamp.device);
    Number(stamp.inode);
    Signed(stamp.size);
    Signed(stamp.mtime_ns);
  }

  std::string& body() { return body_; }

 private:
  std::string body_;
};

class TByteReader {
 public:
  explicit TByteReader(std::string_view bytes)
      : at_(bytes.data()), end_(bytes.data() + bytes.size()) {}

  bool ok() const { return ok_; }
  bool AtEnd() const { return at_ == end_; }
  // Marks the bytes as not what they should be; 0 for the caller's
  // convenience.
  uint64_t Fail() {
    ok_ = false;
    at_ = end_;
    return 0;
  }

  uint64_t Number() {
    uint64_t value = 0;
    for (int shift = 0; ok_; shift += 7) {
      if (at_ == end_ || shift > 63) return Fail();
      const unsigned char byte = static_cast<unsigned char>(*at_++);
      const uint64_t part = byte & 0x7F;
      if (shift == 63 && part > 1) return Fail();
      value |= part << shift;
      if ((byte & 0x80) == 0) return value;
    }
    return 0;
  }
  int64_t Signed() {
    const uint64_t zigzag = Number();
    return static_cast<int64_t>(zigzag >> 1) ^
           -static_cast<int64_t>(zigzag & 1);
  }
  bool Flag() {
    const uint64_t value = Number();
    if (value > 1) Fail();
    return value == 1;
  }
  int Int() {
    const int64_t value = Signed();
    if (value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
      return static_cast<int>(Fail());
    return static_cast<int>(value);
  }
  // A count of things that take at least `least` bytes each: never more
  // than what is left could hold, so no count makes a huge allocation.
  size_t Count(size_t least) {
    const uint64_t value = Number();
    if (value > static_cast<uint64_t>(end_ - at_) / least) return Fail();
    return static_cast<size_t>(value);
  }
  std::string_view Bytes() {
    const size_t size = Count(1);
    if (!ok_) return {};
    std::string_view bytes(at_, size);
    at_ += size;
    return bytes;
  }
  TFileSystem::TStamp Stamp() {
    TFileSystem::TStamp stamp;
    stamp.device = Number();
    stamp.inode = Number();
    stamp.size = Signed();
    stamp.mtime_ns = Signed();
    return stamp;
  }

 private:
  const char* at_;
  const char* end_;
  bool ok_ = true;
};

// Appends one field of a cache file's key, its length first, so that no
// value (a macro's body may hold anything) can pass for another field.
inline void AddKeyField(std::string* key, std::string_view name,
                        std::string_view value) {
  *key += name;
  *key += ' ';
  *key += std::to_string(value.size());
  *key += ':';
  *key += value;
  *key += '\n';
}

// A 64-bit hash of `bytes`: a cache file's checksum, and its name's.
uint64_t CacheBytesHash(std::string_view bytes);

// The name of the cache file for `key`: `prefix`, a dash and the key's
// hash in hexadecimal ("scans-0123456789abcdef").
std::string CacheFileName(std::string_view prefix, std::string_view key);

// `payload` framed: the 16-byte `magic`, `version`, its length and its
// checksum first.
std::string FrameCacheBytes(const char (&magic)[16], uint32_t version,
                            std::string_view payload);

// The payload of `bytes` when they are one whole, undamaged frame of
// `magic` and `version`; false otherwise.
bool UnframeCacheBytes(std::string_view bytes, const char (&magic)[16],
                       uint32_t version, std::string_view* payload);

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_BYTE_CODEC_H_
