#include "lsp/protocol.h"

#include "lsp/server.h"

namespace tarnwick {

namespace {

const json& Field(const json& params, const char* name) {
  if (!params.is_object())
    throw TRpcFailure(kInvalidParams, "params must be an object");
  auto it = params.find(name);
  if (it == params.end()) {
    throw TRpcFailure(kInvalidParams,
                      std::string("missing field \"") + name + "\"");
  }
  return *it;
}

[[noreturn]] void Wrong(const char* name, const char* kind) {
  throw TRpcFailure(kInvalidParams,
                    std::string("field \"") + name + "\" must be " + kind);
}

}  // namespace

const std::string& StringField(const json& params, const char* name) {
  const json& value = Field(params, name);
  if (!value.is_string()) Wrong(name, "a string");
  return value.get_ref<const std::string&>();
}

int64_t IntegerField(const json& params, const char* name) {
  const json& value = Field(params, name);
  if (value.is_number_unsigned()) {
    const uint64_t n = value.get<uint64_t>();
    if (n > static_cast<uint64_t>(INT64_MAX)) Wrong(name, "an integer");
    return static_cast<int64_t>(n);
  }
  if (!value.is_number_integer()) Wrong(name, "an integer");
  return value.get<int64_t>();
}

const json& ObjectField(const json& params, const char* name) {
  const json& value = Field(params, name);
  if (!value.is_object()) Wrong(name, "an object");
  return value;
}

TLspPosition PositionOf(const json& value) {
  return {IntegerField(value, "line"), IntegerField(value, "character")};
}

TLspRange RangeOf(const json& value) {
  return {PositionOf(ObjectField(value, "start")),
          PositionOf(ObjectField(value, "end"))};
}

json ToJson(const TLspPosition& position) {
  return {{"line", position.line}, {"character", position.character}};
}

json ToJson(const TLspRange& range) {
  return {{"start", ToJson(range.start)}, {"end", ToJson(range.end)}};
}

const std::string& DocumentUri(const json& params) {
  return StringField(ObjectField(params, "textDocument"), "uri");
}

const char* EncodingName(TPositionEncoding encoding) {
  return encoding == TPositionEncoding::kUtf8 ? "utf-8" : "utf-16";
}

}  // namespace tarnwick
