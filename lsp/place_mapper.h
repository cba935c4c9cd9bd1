// Turns the symbol layer's places (a Windows path and byte offsets in the
// file as it was read) into the protocol's locations: the URI the client
// knows the file by and a range in the agreed encoding. Each file's text
// (the open document's, else the saved file's) is read and indexed once.
//
// Lives for one request: the texts it holds are those of that moment.
#ifndef TARNWICK_LSP_PLACE_MAPPER_H_
#define TARNWICK_LSP_PLACE_MAPPER_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "lsp/documents.h"
#include "lsp/json_rpc.h"
#include "lsp/line_index.h"

namespace tarnwick {

class TPlaceMapper {
 public:
  // `host_of` gives a Windows path's host path, `uri_of` a host path's
  // URI, `text_of` a host path's text.
  TPlaceMapper(TPositionEncoding encoding,
               std::function<std::string(const std::string&)> host_of,
               std::function<std::string(const std::string&)> uri_of,
               std::function<std::string(const std::string&)> text_of);

  std::string Uri(const std::string& windows_path);
  // The range of the bytes [begin, end) of a file.
  TLspRange Range(const std::string& windows_path, uint32_t begin,
                  uint32_t end);
  // {uri, range}.
  json Location(const std::string& windows_path, uint32_t begin, uint32_t end);
  // The text of a file, as read for this request.
  const std::string& Text(const std::string& windows_path);

 private:
  struct TFile {
    std::string host;
    std::string text;
    std::unique_ptr<TLineIndex> lines;
  };
  TFile& File(const std::string& windows_path);

  TPositionEncoding encoding_;
  std::function<std::string(const std::string&)> host_of_;
  std::function<std::string(const std::string&)> uri_of_;
  std::function<std::string(const std::string&)> text_of_;
  std::map<std::string, TFile> files_;
};

}  // namespace tarnwick

#endif  // TARNWICK_LSP_PLACE_MAPPER_H_
