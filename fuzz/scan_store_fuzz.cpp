// Feeds arbitrary bytes to the readers of the engine's cache files, the
// scan cache's (first byte's bit 1 clear) and the settings cache's (set):
// as a whole cache file (bit 0 clear), or as the part after the header,
// signed as the writer signs it (bit 0 set), so that the reader's own
// checks meet every kind of damage the checksum would otherwise turn away.
// Nothing may crash or hang, and whatever it accepts must come out of the
// writer again the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/byte_codec.h"
#include "engine/scan_store.h"
#include "engine/settings_store.h"

namespace {

// `payload` after the magic and version that `empty_file` starts with.
std::string Signed(const std::string& empty_file, const std::string& payload) {
  std::string file = empty_file.substr(0, 20);
  for (uint64_t value :
       {uint64_t{payload.size()}, tarnwick::CacheBytesHash(payload)}) {
    for (int i = 0; i < 8; ++i)
      file.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  return file + payload;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 2) {
    const std::string file =
        data[0] & 1 ? Signed(tarnwick::EncodeSettingsFile("", {}), rest) : rest;
    for (const char* key : {"k", "key"}) {
      tarnwick::TSettingsRecord decoded, again;
      if (!tarnwick::DecodeSettingsFile(file, key, &decoded)) {
        if (!(decoded == tarnwick::TSettingsRecord())) __builtin_trap();
        continue;
      }
      if (!tarnwick::DecodeSettingsFile(
              tarnwick::EncodeSettingsFile(key, decoded), key, &again) ||
          !(again == decoded)) {
        __builtin_trap();
      }
    }
    return 0;
  }
  const std::string file =
      data[0] & 1 ? Signed(tarnwick::EncodeScanFile("", {}), rest) : rest;
  for (const char* key : {"k", "key"}) {
    tarnwick::TScanFile decoded;
    if (!tarnwick::DecodeScanFile(file, key, &decoded)) {
      if (!(decoded == tarnwick::TScanFile())) __builtin_trap();
      continue;
    }
    // The grams apart as views: the same scans once put back.
    tarnwick::TScanFile apart;
    std::vector<std::string_view> grams;
    if (!tarnwick::DecodeScanFile(file, key, &apart, &grams) ||
        grams.size() != apart.scans.size()) {
      __builtin_trap();
    }
    for (size_t i = 0; i < grams.size(); ++i) apart.scans[i].grams = grams[i];
    if (!(apart == decoded)) __builtin_trap();
    std::vector<const tarnwick::TUnitScan*> scans;
    for (const tarnwick::TUnitScan& scan : decoded.scans)
      scans.push_back(&scan);
    tarnwick::TScanFile again;
    if (!tarnwick::DecodeScanFile(
            tarnwick::EncodeScanFile(key, scans, decoded.lookups,
                                     decoded.folders),
            key, &again) ||
        !(again == decoded)) {
      __builtin_trap();
    }
  }
  return 0;
}
