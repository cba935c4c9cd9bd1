// The protocol's small structures (positions, ranges, locations,
// diagnostics) between JSON and our values, and the reading of the
// fields a handler needs, with an InvalidParams failure that names the
// field when one is missing or of the wrong kind. Pure functions.
#ifndef TARNWICK_LSP_PROTOCOL_H_
#define TARNWICK_LSP_PROTOCOL_H_

#include <string>

#include "lsp/documents.h"
#include "lsp/json_rpc.h"
#include "lsp/line_index.h"

namespace tarnwick {

// params[name] as a string / an integer / an object; throws TRpcFailure
// (InvalidParams) naming the field otherwise.
const std::string& StringField(const json& params, const char* name);
int64_t IntegerField(const json& params, const char* name);
const json& ObjectField(const json& params, const char* name);

TLspPosition PositionOf(const json& value);
TLspRange RangeOf(const json& value);
json ToJson(const TLspPosition& position);
json ToJson(const TLspRange& range);

// The URI of params.textDocument.
const std::string& DocumentUri(const json& params);

// "utf-16" or "utf-8".
const char* EncodingName(TPositionEncoding encoding);

}  // namespace tarnwick

#endif  // TARNWICK_LSP_PROTOCOL_H_
