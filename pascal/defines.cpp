#include "pascal/defines.h"

#include "pascal/lexer.h"

namespace tarnwick {

void TDefines::Define(std::string_view name, std::string_view value) {
  std::string key = UpperAscii(name);
  if (!empty_bodies_.empty()) empty_bodies_.erase(key);
  symbols_[std::move(key)] = std::string(value);
}

void TDefines::DefineMacro(std::string_view name, std::string_view body) {
  std::string key = UpperAscii(name);
  if (body.empty()) {
    empty_bodies_.insert(key);
  } else if (!empty_bodies_.empty()) {
    empty_bodies_.erase(key);
  }
  symbols_[std::move(key)] = std::string(body);
}

void TDefines::Undefine(std::string_view name) {
  std::string key = UpperAscii(name);
  if (!empty_bodies_.empty()) empty_bodies_.erase(key);
  symbols_.erase(key);
}

bool TDefines::IsDefined(std::string_view name) const {
  return Value(name) != nullptr;
}

const std::string* TDefines::Value(std::string_view name) const {
  auto it = symbols_.find(UpperAscii(name));
  return it == symbols_.end() ? nullptr : &it->second;
}

const std::string* TDefines::Body(std::string_view name) const {
  auto it = symbols_.find(UpperAscii(name));
  if (it == symbols_.end()) return nullptr;
  if (it->second.empty() && empty_bodies_.count(it->first) == 0) return nullptr;
  return &it->second;
}

}  // namespace tarnwick
