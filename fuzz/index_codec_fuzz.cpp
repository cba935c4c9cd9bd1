// Feeds arbitrary bytes to the reader of kept unit readings, as the payload
// of a record (the header's checksum would stop almost every input before
// the payload). A payload it accepts must write back and read back the
// same (its head, read alone, too), and is then handed to the symbol layer
// through a real cache file as a later run takes it: whether it spells its
// names, every unit resolved, every declaration's references asked for.
// Nothing may crash or hang.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cache_file.h"
#include "symbols/index_codec.h"
#include "symbols/queries.h"
#include "symbols/symbol_index.h"
#include "symbols/unit_cache.h"

namespace {

using namespace tarnwick;

// Every unit is the one file "main", which only the cache holds; each
// kept reading holds.
class TKeptOnly : public TUnitSources, public TIncludeSource {
 public:
  std::string FindInclude(const std::string&, std::string_view) override {
    return "";
  }
  bool ReadFile(const std::string&, std::string*) override { return false; }
  std::string FileOf(std::string_view) override { return "main"; }
  std::unique_ptr<TPreprocessor> Open(const std::string& path,
                                      const TWarningSink& warn) override {
    if (!seeding_) return nullptr;
    static const TDefines kDefines;
    static const TDialect kDialect;
    return std::make_unique<TPreprocessor>(path, "unit main; end.", kDefines,
                                           kDialect, this, warn);
  }
  bool ReadText(const std::string&, std::string* text) override {
    text->clear();
    return true;
  }
  std::string HostPath(const std::string& path) override { return path; }
  std::string ReadingKey(const std::string& path) override { return path; }
  bool ReadingOf(const TPreprocessor&, std::vector<TReadFile>* files,
                 std::vector<TIncludeLookup>* includes) override {
    files->clear();
    includes->clear();
    return true;
  }
  bool StillHolds(const std::string&, const std::vector<TReadFile>&,
                  const std::vector<TIncludeLookup>&) override {
    return true;
  }
  bool seeding_ = true;
};

// The cache folder and the one record in it, made once: a reading of an
// empty unit, whose key the fuzzed readings take.
struct TFuzzCache {
  std::string folder;
  std::string record;
  std::string key;
};

const TFuzzCache& Cache() {
  static const TFuzzCache place = [] {
    TFuzzCache p;
    char pattern[] = "/tmp/tarnwick-index-codec-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) __builtin_trap();
    p.folder = std::string(pattern) + "/symbols";
    static std::string made;
    made = pattern;
    std::atexit([] { std::filesystem::remove_all(made); });
    TKeptOnly sources;
    TUnitCache cache(p.folder);
    {
      TSymbolIndex index(sources, TWarningSink(), &cache);
      index.LoadFile("main");
    }
    for (const auto& entry : std::filesystem::directory_iterator(p.folder))
      p.record = entry.path().string();
    std::string bytes;
    TNameTable names;
    TKeptReading kept;
    if (!ReadCacheFile(p.record, size_t{1} << 20, &bytes) ||
        !DecodeRecord(bytes, names, &kept))
      __builtin_trap();
    p.key = kept.key;
    return p;
  }();
  return place;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TFuzzCache& place = Cache();
  const std::string_view payload(reinterpret_cast<const char*>(data), size);
  TNameTable names;
  TKeptReading reading;
  // The head alone (what tells whether a unit spells a name) is read first.
  TKeptReading head;
  std::vector<std::string> texts;
  const bool head_read = DecodePayloadHead(payload, &head, &texts);
  if (!DecodePayload(payload, names, &reading)) return 0;
  if (!head_read) __builtin_trap();
  // What was accepted writes back to a record that reads back the same.
  const std::string record = EncodeRecord(reading, names);
  TNameTable other;
  TKeptReading again;
  if (!DecodeRecord(record, other, &again) ||
      EncodeRecord(again, other) != record)
    __builtin_trap();

  reading.key = place.key;
  reading.interface_only = false;
  if (!WriteCacheFile(place.record, EncodeRecord(reading, names)))
    __builtin_trap();
  TKeptOnly sources;
  sources.seeding_ = false;
  TUnitCache cache(place.folder);
  // Every name the kept reading holds is one it spells, as its head tells.
  TKeptReading kept_head;
  std::vector<std::string> kept_texts;
  if (!DecodeRecordHead(EncodeRecord(reading, names), &kept_head, &kept_texts))
    __builtin_trap();
  for (size_t i = 0; i < kept_texts.size() && i < 8; ++i) {
    if (cache.Spells(sources, "main", kept_texts[i]) != 1) __builtin_trap();
  }
  const bool spelt = std::find(kept_texts.begin(), kept_texts.end(),
                               "NO NAME") != kept_texts.end();
  if (cache.Spells(sources, "main", "NO NAME") != (spelt ? 1 : 0))
    __builtin_trap();
  TSymbolIndex index(sources, TWarningSink(), &cache);
  if (index.LoadFile("main") == kNone) return 0;
  std::vector<uint32_t> units;
  for (uint32_t u = 0; u < index.unit_count(); ++u) units.push_back(u);
  for (uint32_t u : units) index.Resolve(u);
  const uint32_t decls = static_cast<uint32_t>(index.unit(0).decls.size());
  for (uint32_t d = 0; d < decls && d < 64; ++d) {
    PlaceOf(index, {0, d});
    ReferencesOf(index, {0, d}, units);
  }
  std::vector<TPlace> steps;
  for (const TStep& s : index.unit(0).steps) steps.push_back(s.place);
  for (size_t s = 0; s < steps.size() && s < 64; ++s)
    DeclarationAt(index, "main", steps[s].line, steps[s].col);
  return 0;
}
