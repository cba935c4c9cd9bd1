#include "engine/byte_codec.h"

#include <cstdio>
#include <cstring>

namespace tarnwick {

namespace {

constexpr size_t kHeaderSize = 16 + 4 + 8 + 8;

void PutFixed(std::string* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint64_t GetFixed(const char* at, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i)
    value |= uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
  return value;
}

}  // namespace

uint64_t CacheBytesHash(std::string_view bytes) {
  // Four independent lanes of multiply and shift over 32 bytes at a time,
  // then folded together: fast enough to check a file on every run, and
  // any damage changes it.
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ULL;
  uint64_t lanes[4] = {0x243F6A8885A308D3ULL, 0x13198A2E03707344ULL,
                       0xA4093822299F31D0ULL, 0x082EFA98EC4E6C89ULL};
  const char* data = bytes.data();
  size_t i = 0;
  for (; i + 32 <= bytes.size(); i += 32) {
    for (int lane = 0; lane < 4; ++lane) {
      uint64_t word;
      std::memcpy(&word, data + i + 8 * lane, 8);
      lanes[lane] = (lanes[lane] ^ word) * kMul;
      lanes[lane] ^= lanes[lane] >> 29;
    }
  }
  uint64_t hash = bytes.size() * kMul;
  for (uint64_t lane : lanes) hash = ((hash ^ lane) * kMul) ^ (hash >> 31);
  for (; i < bytes.size(); ++i) {
    hash = (hash ^ static_cast<unsigned char>(data[i])) * kMul;
    hash ^= hash >> 29;
  }
  hash ^= hash >> 32;
  hash *= kMul;
  hash ^= hash >> 29;
  return hash;
}

std::string CacheFileName(std::string_view prefix, std::string_view key) {
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx",
                static_cast<unsigned long long>(CacheBytesHash(key)));
  std::string name(prefix);
  name += '-';
  name += hash;
  return name;
}

std::string FrameCacheBytes(const char (&magic)[16], uint32_t version,
                            std::string_view payload) {
  std::string file(magic, sizeof magic);
  PutFixed(&file, version, 4);
  PutFixed(&file, payload.size(), 8);
  PutFixed(&file, CacheBytesHash(payload), 8);
  file += payload;
  return file;
}

bool UnframeCacheBytes(std::string_view bytes, const char (&magic)[16],
                       uint32_t version, std::string_view* payload) {
  if (bytes.size() < kHeaderSize ||
      std::memcmp(bytes.data(), magic, sizeof magic) != 0 ||
      GetFixed(bytes.data() + 16, 4) != version ||
      GetFixed(bytes.data() + 20, 8) != bytes.size() - kHeaderSize) {
    return false;
  }
  *payload = bytes.substr(kHeaderSize);
  return GetFixed(bytes.data() + 28, 8) == CacheBytesHash(*payload);
}

}  // namespace tarnwick
