// Feeds arbitrary bytes to the language server's input side: the base
// protocol's framing and the JSON-RPC reading of each body, in pieces cut
// where the input says, as a pipe may deliver them. Nothing may crash or
// hang, each body must be one whole frame's, and every message read must
// serialize again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lsp/frame_reader.h"
#include "lsp/json_rpc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first byte picks the size of the pieces the stream arrives in.
  size_t piece = 1;
  if (!input.empty()) {
    piece = 1 + static_cast<unsigned char>(input[0]) % 64;
    input.remove_prefix(1);
  }
  tarnwick::TFrameReader reader(/*max_body=*/4096);
  std::string out;
  size_t fed = 0;
  while (!input.empty()) {
    const std::string_view chunk = input.substr(0, piece);
    input.remove_prefix(chunk.size());
    fed += chunk.size();
    reader.Feed(chunk);
    for (;;) {
      const auto result = reader.Next(&out);
      if (result == tarnwick::TFrameReader::TResult::kNeedMore) break;
      if (result == tarnwick::TFrameReader::TResult::kError) {
        if (out.empty()) __builtin_trap();
        continue;
      }
      if (out.size() > 4096 || out.size() > fed) __builtin_trap();
      const tarnwick::TIncoming message = tarnwick::ParseMessage(out);
      if (message.kind == tarnwick::TIncoming::TKind::kInvalid &&
          message.fault.empty())
        __builtin_trap();
      tarnwick::SerializeMessage(message.params);
      tarnwick::SerializeMessage(message.id);
    }
  }
  return 0;
}
