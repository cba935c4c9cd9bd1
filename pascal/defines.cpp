#include "pascal/defines.h"

#include <algorithm>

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

std::vector<std::pair<std::string_view, std::string_view>> TDefines::Sorted()
    const {
  std::vector<std::pair<std::string_view, std::string_view>> all;
  all.reserve((shared_ ? shared_->symbols.size() : 0) + own_.symbols.size());
  if (shared_) {
    for (const auto& [name, value] : shared_->symbols) {
      if (own_.symbols.count(name) != 0) continue;
      if (!removed_.empty() && removed_.count(name) != 0) continue;
      all.emplace_back(name, value);
    }
  }
  for (const auto& [name, value] : own_.symbols) all.emplace_back(name, value);
  std::sort(all.begin(), all.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return all;
}

std::map<std::string, std::string> TDefines::All() const {
  std::map<std::string, std::string> all;
  for (const auto& [name, value] : Sorted())
    all.emplace_hint(all.end(), name, value);
  return all;
}

void TDefines::Freeze() {
  if (own_.symbols.empty() && removed_.empty()) return;
  auto table = std::make_shared<TTable>();
  if (!shared_) {
    // Nothing to merge: the own table becomes the shared one.
    *table = std::move(own_);
  } else {
    table->symbols.reserve(shared_->symbols.size() + own_.symbols.size());
    for (const auto& [name, value] : shared_->symbols) {
      if (own_.symbols.count(name) != 0) continue;
      if (!removed_.empty() && removed_.count(name) != 0) continue;
      table->symbols.emplace(name, value);
      if (shared_->empty_bodies.count(name) != 0)
        table->empty_bodies.insert(name);
    }
    for (auto& [name, value] : own_.symbols) {
      if (own_.empty_bodies.count(name) != 0) table->empty_bodies.insert(name);
      table->symbols.emplace(name, std::move(value));
    }
  }
  shared_ = std::move(table);
  own_ = TTable();
  removed_.clear();
}

}  // namespace tarnwick
