#include "lsp/run_language_server.h"

#include <signal.h>

#include "lsp/message_pump.h"
#include "lsp/message_writer.h"
#include "lsp/server.h"

namespace tarnwick {

int RunLanguageServer(int in_fd, int out_fd,
                      const TLanguageServerOptions& options) {
  // A client that goes away must end the server through a failed write,
  // not kill it.
  ::signal(SIGPIPE, SIG_IGN);
  TMessageWriter writer(out_fd);
  TLanguageServer server(&writer);
  TSession session(server, options.fs != nullptr ? *options.fs : FileSystem());
  session.Register();
  TMessagePump pump(
      in_fd, &writer,
      [&server](TIncoming message) { server.Receive(std::move(message)); },
      [&server] { server.InputEnded(); });
  if (!pump.Start()) return 1;
  const int code = server.Run();
  pump.Stop();
  return code;
}

}  // namespace tarnwick
