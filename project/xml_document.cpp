#include "project/xml_document.h"

#include <algorithm>
#include <cstring>

namespace tarnwick {

TXmlDocument::TStatus TXmlDocument::Load(TFileSystem& fs,
                                         const std::string& path) {
  std::string host = fs.ToHostPath(path);
  if (host.empty()) host = path;
  std::string text;
  if (!fs.ReadFile(path, &text)) {
    host_path_ = host;
    error_ = host + ": cannot be read";
    return TStatus::kUnreadable;
  }
  return Parse(std::move(text), host);
}

TXmlDocument::TStatus TXmlDocument::Parse(std::string text,
                                          const std::string& host_path) {
  doc_.reset();
  host_path_ = host_path;
  error_.clear();
  line_starts_.clear();
  if (text.size() > kMaxBytes) {
    text_.clear();
    error_ = host_path + ":0: file too large for a project file (" +
             std::to_string(text.size()) + " bytes)";
    return TStatus::kMalformed;
  }
  text_ = std::move(text);
  line_starts_.push_back(0);
  for (const char *at = text_.data(), *end = at + text_.size();
       (at = static_cast<const char*>(std::memchr(at, '\n', end - at)));) {
    ++at;
    line_starts_.push_back(static_cast<size_t>(at - text_.data()));
  }
  // The default flags (no DOCTYPE node, no entity but the predefined ones),
  // but line breaks in attribute values are kept as written, as Lazarus
  // reads them: a <Conditionals> script's "//" comment ends at one.
  // Parsed where it lies, which the document then owns: no copy.
  pugi::xml_parse_result result = doc_.load_buffer_inplace(
      text_.data(), text_.size(),
      pugi::parse_default & ~pugi::parse_wconv_attribute, pugi::encoding_auto);
  if (!result) {
    error_ = host_path + ":" + std::to_string(LineAt(result.offset)) +
             ": not well-formed XML: " + result.description();
    doc_.reset();
    return TStatus::kMalformed;
  }
  return TStatus::kRead;
}

int TXmlDocument::LineAt(ptrdiff_t offset) const {
  if (offset < 0 || line_starts_.empty()) return 0;
  auto it = std::upper_bound(line_starts_.begin(), line_starts_.end(),
                             static_cast<size_t>(offset));
  return static_cast<int>(it - line_starts_.begin());
}

int TXmlDocument::LineOf(pugi::xml_node node) const {
  if (!node) return 0;
  return LineAt(node.offset_debug());
}

}  // namespace tarnwick
