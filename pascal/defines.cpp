#include "pascal/defines.h"

#include "pascal/lexer.h"

namespace tarnwick {

void TDefines::Define(std::string_view name, std::string_view value) {
  std::string key = UpperAscii(name);
  if (!own_.empty_bodies.empty()) own_.empty_bodies.erase(key);
  if (!removed_.empty()) removed_.erase(key);
  own_.symbols[std::move(key)] = std::string(value);
}

void TDefines::DefineMacro(std::string_view name, std::string_view body) {
  std::string key = UpperAscii(name);
  if (body.empty()) {
    own_.empty_bodies.insert(key);
  } else if (!own_.empty_bodies.empty()) {
    own_.empty_bodies.erase(key);
  }
  if (!removed_.empty()) removed_.erase(key);
  own_.symbols[std::move(key)] = std::string(body);
}

void TDefines::Undefine(std::string_view name) {
  std::string key = UpperAscii(name);
  if (!own_.empty_bodies.empty()) own_.empty_bodies.erase(key);
  own_.symbols.erase(key);
  if (shared_ && shared_->symbols.count(key) != 0)
    removed_.insert(std::move(key));
}

const std::string* TDefines::Find(std::string_view key,
                                  bool* empty_body) const {
  auto it = own_.symbols.find(key);
  if (it != own_.symbols.end()) {
    *empty_body = it->second.empty() && own_.empty_bodies.count(key) != 0;
    return &it->second;
  }
  if (!shared_ || (!removed_.empty() && removed_.count(key) != 0))
    return nullptr;
  it = shared_->symbols.find(key);
  if (it == shared_->symbols.end()) return nullptr;
  *empty_body = it->second.empty() && shared_->empty_bodies.count(key) != 0;
  return &it->second;
}

const std::string* TDefines::FindName(std::string_view name,
                                      bool* empty_body) const {
  // Names are short: upper-cased on the stack, a long one on the heap.
  char buffer[64];
  if (name.size() > sizeof buffer) return Find(UpperAscii(name), empty_body);
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    buffer[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return Find(std::string_view(buffer, name.size()), empty_body);
}

bool TDefines::IsDefined(std::string_view name) const {
  return Value(name) != nullptr;
}

const std::string* TDefines::Value(std::string_view name) const {
  bool empty_body = false;
  return FindName(name, &empty_body);
}

const std::string* TDefines::Body(std::string_view name) const {
  bool empty_body = false;
  const std::string* value = FindName(name, &empty_body);
  if (value == nullptr || (value->empty() && !empty_body)) return nullptr;
  return value;
}

std::map<std::string, std::string> TDefines::All() const {
  if (!shared_) return {own_.symbols.begin(), own_.symbols.end()};
  std::map<std::string, std::string> all(shared_->symbols.begin(),
                                         shared_->symbols.end());
  for (const std::string& name : removed_) all.erase(name);
  for (const auto& [name, value] : own_.symbols) all[name] = value;
  return all;
}

void TDefines::Freeze() {
  if (own_.symbols.empty() && removed_.empty()) return;
  auto table = std::make_shared<TTable>();
  const std::map<std::string, std::string> all = All();
  table->symbols.insert(all.begin(), all.end());
  for (const auto& [name, value] : table->symbols) {
    bool empty_body = false;
    Find(name, &empty_body);
    if (empty_body) table->empty_bodies.insert(name);
  }
  shared_ = std::move(table);
  own_ = TTable();
  removed_.clear();
}

}  // namespace tarnwick
