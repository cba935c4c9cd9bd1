// The language server's entry point: speaks the protocol on `in_fd` and
// `out_fd` until the client says exit or closes its end, and returns the
// exit code the protocol asks for (0 after shutdown, 1 otherwise).
//
// The engine reads through `fs` (the process's file system when null),
// with the editor's open documents over it. Nothing but protocol messages
// is written to `out_fd`; the caller keeps stray output away from it.
#ifndef TARNWICK_LSP_RUN_LANGUAGE_SERVER_H_
#define TARNWICK_LSP_RUN_LANGUAGE_SERVER_H_

#include "lsp/session.h"
#include "platform/file_system.h"

namespace tarnwick {

struct TLanguageServerOptions {
  TFileSystem* fs = nullptr;
};

int RunLanguageServer(int in_fd, int out_fd,
                      const TLanguageServerOptions& options = {});

}  // namespace tarnwick

#endif  // TARNWICK_LSP_RUN_LANGUAGE_SERVER_H_
