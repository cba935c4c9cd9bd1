// Feeds arbitrary text to the symbol layer: the text is cut at "\n--\n"
// into a main file and units A, B, C... (each also an include file of that
// letter). Everything is read and resolved, and the declaration at the
// start of every line is asked for with its references. Nothing may crash
// or hang, and every place found must lie in its file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pascal/modes.h"
#include "symbols/queries.h"
#include "symbols/symbol_index.h"
#include "symbols/unit_sources.h"

namespace {

class TSlices : public tarnwick::TUnitSources, public tarnwick::TIncludeSource {
 public:
  std::vector<std::string> files;
  tarnwick::TDefines defines;

  // "main" is slice 0; "a", "b"... are the others.
  int Slice(const std::string& path) const {
    if (path == "main") return 0;
    if (path.size() != 1) return -1;
    const int index = (path[0] | 0x20) - 'a' + 1;
    return index >= 1 && index < static_cast<int>(files.size()) ? index : -1;
  }
  std::string FileOf(std::string_view name) override {
    if (name.size() != 1) return "";
    const std::string path(1, static_cast<char>(name[0] | 0x20));
    return Slice(path) > 0 ? path : "";
  }
  std::unique_ptr<tarnwick::TPreprocessor> Open(
      const std::string& path, const tarnwick::TWarningSink& warn) override {
    const int s = Slice(path);
    if (s < 0) return nullptr;
    tarnwick::TDialect dialect;
    tarnwick::SetCompilerMode("OBJFPC", &dialect, nullptr);
    return std::make_unique<tarnwick::TPreprocessor>(path, files[s], defines,
                                                     dialect, this, warn);
  }
  bool ReadText(const std::string& path, std::string* text) override {
    return ReadFile(path, text);
  }
  std::string HostPath(const std::string& path) override { return path; }
  std::string FindInclude(const std::string&, std::string_view name) override {
    const std::string path(
        1, name.empty() ? '?' : static_cast<char>(name[0] | 0x20));
    return name.size() == 1 && Slice(path) > 0 ? path : "";
  }
  bool ReadFile(const std::string& path, std::string* contents) override {
    const int s = Slice(path);
    if (s < 0) return false;
    *contents = files[s];
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  TSlices slices;
  for (;;) {
    size_t cut = text.find("\n--\n");
    slices.files.emplace_back(text.substr(0, cut));
    if (cut == std::string_view::npos) break;
    text.remove_prefix(cut + 4);
  }
  slices.defines.Define("FPC");
  tarnwick::TSymbolIndex index(
      slices, [](const std::string&, int line, const std::string&) {
        if (line < 1) __builtin_trap();
      });
  const uint32_t main = index.LoadFile("main");
  if (main == tarnwick::kNone) return 0;
  std::vector<uint32_t> units;
  for (uint32_t u = 0; u < index.unit_count(); ++u) units.push_back(u);
  for (uint32_t u : units) index.Resolve(u);
  const std::string& source = slices.files[0];
  uint32_t line = 1;
  for (size_t at = 0; at <= source.size() && line < 200; ++line) {
    size_t col = 1;
    while (at + col - 1 < source.size() &&
           static_cast<unsigned char>(source[at + col - 1]) <= ' ')
      ++col;
    const tarnwick::TDeclRef d = tarnwick::DeclarationAt(
        index, "main", line, static_cast<uint32_t>(col));
    if (d.valid()) {
      for (const tarnwick::TSymbolPlace& p :
           tarnwick::ReferencesOf(index, d, units)) {
        const int s = slices.Slice(p.path);
        if (s < 0 || p.offset + p.length > slices.files[s].size() ||
            p.line < 1 || p.col < 1)
          __builtin_trap();
      }
    }
    const size_t nl = source.find('\n', at);
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  return 0;
}
