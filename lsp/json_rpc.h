// JSON-RPC 2.0 as the language server protocol uses it: one message body
// read into a request, a notification or a response, and the messages the
// server sends, framed for the stream.
//
// JSON is read and written by nlohmann-json. Bodies must be UTF-8, as the
// protocol says; text the server sends that is not valid UTF-8 (a name in
// an 8-bit file) goes out with U+FFFD in place of the bad bytes rather than
// failing the message. Plain functions and values.
#ifndef TARNWICK_LSP_JSON_RPC_H_
#define TARNWICK_LSP_JSON_RPC_H_

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tarnwick {

using json = nlohmann::json;

// The error codes of JSON-RPC and of the protocol.
enum TRpcCode : int {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kServerNotInitialized = -32002,
  kRequestFailed = -32803,
  kRequestCancelled = -32800,
};

// Nesting deeper than this is refused as a parse error: nothing the
// protocol sends comes near it, and it bounds the work on hostile input.
constexpr int kMaxJsonDepth = 200;

struct TIncoming {
  enum class TKind { kRequest, kNotification, kResponse, kInvalid };
  TKind kind = TKind::kInvalid;
  json id;  // a number or a string; null when there is none or it is bad
  std::string method;
  json params;  // of a request or notification: an object, an array or null
  json result;  // of a response
  json error;   // of a response that failed: its error object, else null
  // Why an invalid message is invalid: kParseError or kInvalidRequest,
  // and a message naming the fault (for a parse error, with its byte).
  int fault_code = 0;
  std::string fault;
};

// Reads one message body.
TIncoming ParseMessage(std::string_view body);

// The body of a message, as compact JSON.
std::string SerializeMessage(const json& message);
// The body with its Content-Length header, ready for the stream.
std::string FrameMessage(const json& message);

json ResultMessage(const json& id, json result);
json ErrorMessage(const json& id, int code, const std::string& message);
// A null `params` is left out.
json NotificationMessage(const std::string& method, json params);
json RequestMessage(const json& id, const std::string& method, json params);

}  // namespace tarnwick

#endif  // TARNWICK_LSP_JSON_RPC_H_
