#include "lsp/json_rpc.h"

#include <stdexcept>

namespace tarnwick {

namespace {

struct TTooDeep : std::runtime_error {
  TTooDeep() : std::runtime_error("too deep") {}
};

bool IsId(const json& id) { return id.is_string() || id.is_number_integer(); }

TIncoming Invalid(int code, std::string fault, json id = nullptr) {
  TIncoming message;
  message.kind = TIncoming::TKind::kInvalid;
  message.fault_code = code;
  message.fault = std::move(fault);
  message.id = std::move(id);
  return message;
}

}  // namespace

TIncoming ParseMessage(std::string_view body) {
  json value;
  try {
    value = json::parse(body.begin(), body.end(),
                        [](int depth, json::parse_event_t, json&) {
                          if (depth > kMaxJsonDepth) throw TTooDeep();
                          return true;
                        });
  } catch (const TTooDeep&) {
    return Invalid(kParseError,
                   "JSON nested deeper than " + std::to_string(kMaxJsonDepth));
  } catch (const json::exception& e) {
    // Not only syntax: a number too large for a double is out_of_range.
    return Invalid(kParseError, e.what());
  }
  if (!value.is_object()) {
    return Invalid(kInvalidRequest, "a message must be a JSON object");
  }
  auto field = [&](const char* name) -> const json* {
    auto it = value.find(name);
    return it == value.end() ? nullptr : &*it;
  };
  const json* id = field("id");
  json good_id = id != nullptr && IsId(*id) ? *id : json(nullptr);
  const json* version = field("jsonrpc");
  if (version == nullptr || *version != "2.0") {
    return Invalid(kInvalidRequest, "\"jsonrpc\" must be \"2.0\"", good_id);
  }
  if (id != nullptr && !IsId(*id) &&
      !(id->is_null() && field("method") == nullptr)) {
    return Invalid(kInvalidRequest, "\"id\" must be an integer or a string");
  }
  const json* method = field("method");
  if (method != nullptr) {
    if (!method->is_string()) {
      return Invalid(kInvalidRequest, "\"method\" must be a string", good_id);
    }
    TIncoming message;
    message.kind = id != nullptr ? TIncoming::TKind::kRequest
                                 : TIncoming::TKind::kNotification;
    message.id = good_id;
    message.method = method->get<std::string>();
    // A null "params" is taken as none: some clients send it so.
    if (const json* params = field("params"); params && !params->is_null()) {
      if (!params->is_object() && !params->is_array()) {
        return Invalid(kInvalidRequest,
                       "\"params\" must be an object or an array", good_id);
      }
      message.params = std::move(value["params"]);
    }
    return message;
  }
  const json* result = field("result");
  const json* error = field("error");
  if (id == nullptr || (result == nullptr) == (error == nullptr)) {
    return Invalid(kInvalidRequest,
                   "a message needs a \"method\", or an \"id\" with one of "
                   "\"result\" and \"error\"",
                   good_id);
  }
  TIncoming message;
  message.kind = TIncoming::TKind::kResponse;
  message.id = good_id;
  if (result != nullptr) message.result = std::move(value["result"]);
  if (error != nullptr) message.error = std::move(value["error"]);
  return message;
}

std::string SerializeMessage(const json& message) {
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string FrameMessage(const json& message) {
  std::string body = SerializeMessage(message);
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

json ResultMessage(const json& id, json result) {
  return json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

json ErrorMessage(const json& id, int code, const std::string& message) {
  return json{{"jsonrpc", "2.0"},
              {"id", id},
              {"error", {{"code", code}, {"message", message}}}};
}

json NotificationMessage(const std::string& method, json params) {
  json message = {{"jsonrpc", "2.0"}, {"method", method}};
  if (!params.is_null()) message["params"] = std::move(params);
  return message;
}

json RequestMessage(const json& id, const std::string& method, json params) {
  json message = {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}};
  if (!params.is_null()) message["params"] = std::move(params);
  return message;
}

}  // namespace tarnwick
