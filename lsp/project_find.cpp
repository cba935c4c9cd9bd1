#include "lsp/project_find.h"

#include "engine/exact_find.h"
#include "lsp/protocol.h"
#include "lsp/server.h"

namespace tarnwick {

TProjectFindRequest ReadProjectFindArguments(const json& arguments) {
  if (!arguments.is_array() || arguments.empty() || !arguments[0].is_object()) {
    throw TRpcFailure(kInvalidParams,
                      "tarnwick.find needs an object with the text to find");
  }
  const json& object = arguments[0];
  TProjectFindRequest request;
  const auto text = object.find("text");
  if (text == object.end() || !text->is_string() ||
      text->get_ref<const std::string&>().empty()) {
    throw TRpcFailure(kInvalidParams, "tarnwick.find needs a text to find");
  }
  request.text = text->get<std::string>();
  for (const auto& [name, flag] : {std::pair{"matchCase", &request.match_case},
                                   std::pair{"word", &request.word}}) {
    const auto value = object.find(name);
    if (value == object.end() || value->is_null()) continue;
    if (!value->is_boolean()) {
      throw TRpcFailure(kInvalidParams, std::string("tarnwick.find: \"") +
                                            name + "\" must be true or false");
    }
    *flag = value->get<bool>();
  }
  return request;
}

void AppendOccurrences(const TProjectFindRequest& request,
                       const std::string& uri, const std::string& text,
                       TPositionEncoding encoding, json* found) {
  TExactFindRequest find;
  find.find = request.text;
  find.match_case = request.match_case;
  find.word = request.word;
  const std::vector<TExactMatch> matches = FindExactMatches(text, find);
  if (matches.empty()) return;
  const TLineIndex lines(text);
  for (const TExactMatch& match : matches) {
    found->push_back(
        {{"uri", uri},
         {"range", ToJson(TLspRange{
                       lines.Position(match.offset, encoding),
                       lines.Position(match.offset + match.size, encoding)})},
         {"line", std::string(match.line_text)}});
  }
}

}  // namespace tarnwick
