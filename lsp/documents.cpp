#include "lsp/documents.h"

#include "lsp/uri.h"

namespace tarnwick {

bool TDocumentStore::Open(const std::string& uri, int64_t version,
                          std::string text, std::string* error) {
  std::optional<std::string> host = HostPathOfUri(uri);
  if (!host) {
    *error = "not a file URI: " + uri;
    return false;
  }
  TDocument& document = documents_[uri];
  document.uri = uri;
  document.host_path = *host;
  document.windows_path = fs_.FromHostPath(*host);
  document.version = version;
  document.text = std::move(text);
  fs_.Put(document.windows_path, document.text);
  return true;
}

bool TDocumentStore::Change(const std::string& uri, int64_t version,
                            const std::vector<TTextChange>& changes,
                            TPositionEncoding encoding, std::string* error) {
  auto it = documents_.find(uri);
  if (it == documents_.end()) {
    *error = "a change to a document that is not open: " + uri;
    return false;
  }
  std::string text = it->second.text;
  for (const TTextChange& change : changes) {
    if (!change.range) {
      text = change.text;
      continue;
    }
    const TLineIndex lines(text);
    const size_t begin = lines.Offset(change.range->start, encoding);
    const size_t end = lines.Offset(change.range->end, encoding);
    if (end < begin) {
      *error = "a change whose range ends before it starts, in " + uri;
      return false;
    }
    text.replace(begin, end - begin, change.text);
  }
  it->second.text = std::move(text);
  it->second.version = version;
  fs_.Put(it->second.windows_path, it->second.text);
  return true;
}

void TDocumentStore::Close(const std::string& uri) {
  auto it = documents_.find(uri);
  if (it == documents_.end()) return;
  fs_.Remove(it->second.windows_path);
  documents_.erase(it);
}

const TDocument* TDocumentStore::Find(const std::string& uri) const {
  auto it = documents_.find(uri);
  return it == documents_.end() ? nullptr : &it->second;
}

}  // namespace tarnwick
