#include "lsp/place_mapper.h"

#include "lsp/protocol.h"

namespace tarnwick {

TPlaceMapper::TPlaceMapper(
    TPositionEncoding encoding,
    std::function<std::string(const std::string&)> host_of,
    std::function<std::string(const std::string&)> uri_of,
    std::function<std::string(const std::string&)> text_of)
    : encoding_(encoding),
      host_of_(std::move(host_of)),
      uri_of_(std::move(uri_of)),
      text_of_(std::move(text_of)) {}

TPlaceMapper::TFile& TPlaceMapper::File(const std::string& windows_path) {
  auto [it, inserted] = files_.try_emplace(windows_path);
  TFile& file = it->second;
  if (inserted) {
    file.host = host_of_(windows_path);
    file.text = text_of_(file.host);
    // The index keeps a view of the text, which stays put in the map.
    file.lines = std::make_unique<TLineIndex>(file.text);
  }
  return file;
}

std::string TPlaceMapper::Uri(const std::string& windows_path) {
  return uri_of_(File(windows_path).host);
}

const std::string& TPlaceMapper::Text(const std::string& windows_path) {
  return File(windows_path).text;
}

TLspRange TPlaceMapper::Range(const std::string& windows_path, uint32_t begin,
                              uint32_t end) {
  const TFile& file = File(windows_path);
  return {file.lines->Position(begin, encoding_),
          file.lines->Position(end, encoding_)};
}

json TPlaceMapper::Location(const std::string& windows_path, uint32_t begin,
                            uint32_t end) {
  return {{"uri", Uri(windows_path)},
          {"range", ToJson(Range(windows_path, begin, end))}};
}

}  // namespace tarnwick
