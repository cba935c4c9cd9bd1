#include "pascal/defines.h"

#include "pascal/lexer.h"

namespace tarnwick {

void TDefines::Define(std::string_view name, std::string_view value) {
  symbols_[UpperAscii(name)] = std::string(value);
}

void TDefines::Undefine(std::string_view name) {
  symbols_.erase(UpperAscii(name));
}

bool TDefines::IsDefined(std::string_view name) const {
  return Value(name) != nullptr;
}

const std::string* TDefines::Value(std::string_view name) const {
  auto it = symbols_.find(UpperAscii(name));
  return it == symbols_.end() ? nullptr : &it->second;
}

}  // namespace tarnwick
