// The documents the editor has open: their text as the bytes the client
// sent (UTF-8), their version, and the Windows path the engine knows them
// by. Every change is put into the overlay file system at once, so that
// the next thing the engine reads sees it.
//
// Owned by the server's session; used by its worker thread only. The
// overlay must outlive the store.
#ifndef TARNWICK_LSP_DOCUMENTS_H_
#define TARNWICK_LSP_DOCUMENTS_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lsp/line_index.h"
#include "lsp/overlay_file_system.h"

namespace tarnwick {

struct TLspRange {
  TLspPosition start;
  TLspPosition end;
  bool operator==(const TLspRange&) const = default;
};

// One entry of didChange's contentChanges: the range replaced, or the
// whole text when there is none.
struct TTextChange {
  std::optional<TLspRange> range;
  std::string text;
};

struct TDocument {
  std::string uri;
  std::string host_path;
  std::string windows_path;
  int64_t version = 0;
  std::string text;
};

class TDocumentStore {
 public:
  explicit TDocumentStore(TOverlayFileSystem& fs) : fs_(fs) {}

  // False, with the reason, when `uri` names no file.
  bool Open(const std::string& uri, int64_t version, std::string text,
            std::string* error);
  // Applies the changes in order. False, with the reason, when the
  // document is not open or a range is backwards; the text is then as it
  // was before the call, and the caller must tell the user.
  bool Change(const std::string& uri, int64_t version,
              const std::vector<TTextChange>& changes,
              TPositionEncoding encoding, std::string* error);
  void Close(const std::string& uri);

  const TDocument* Find(const std::string& uri) const;
  const std::map<std::string, TDocument>& all() const { return documents_; }

 private:
  TOverlayFileSystem& fs_;
  std::map<std::string, TDocument> documents_;  // by URI
};

}  // namespace tarnwick

#endif  // TARNWICK_LSP_DOCUMENTS_H_
