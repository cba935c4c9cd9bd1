// What one language server knows and does: the client's capabilities and
// the position encoding agreed with it, the open documents over the file
// system, and the one project it serves, with the handlers of every
// method the server answers.
//
// The session lives as long as the server's run. Its handlers run on the
// server's worker thread only, so it needs no lock. The disk file system
// and the server must outlive it.
#ifndef TARNWICK_LSP_SESSION_H_
#define TARNWICK_LSP_SESSION_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lsp/documents.h"
#include "lsp/json_rpc.h"
#include "lsp/line_index.h"
#include "lsp/overlay_file_system.h"
#include "lsp/server.h"
#include "platform/file_system.h"

namespace tarnwick {

// The names of the entries of a host folder (files and folders alike);
// nothing when it cannot be read.
using TFolderLister =
    std::function<std::vector<std::string>(const std::string& host_folder)>;

class TSession {
 public:
  TSession(TLanguageServer& server, TFileSystem& disk, TFolderLister lister);
  ~TSession();
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  // Puts the session's handlers into the server's table.
  void Register();

 private:
  json Initialize(const json& params);
  void DidOpen(const json& params);
  void DidChange(const json& params);
  void DidClose(const json& params);

  TLanguageServer& server_;
  TOverlayFileSystem fs_;
  TDocumentStore documents_;
  TFolderLister list_folder_;
  TPositionEncoding encoding_ = TPositionEncoding::kUtf16;
  json client_capabilities_;
};

}  // namespace tarnwick

#endif  // TARNWICK_LSP_SESSION_H_
