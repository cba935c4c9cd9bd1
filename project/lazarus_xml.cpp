#include "project/lazarus_xml.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>

namespace tarnwick {

namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto up = [](char c) {
      return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    };
    return up(x) == up(y);
  });
}

bool ParseInt(std::string_view text, long long* value) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size() &&
         !text.empty();
}

}  // namespace

pugi::xml_node LazElement(pugi::xml_node from, std::string_view path) {
  pugi::xml_node node = from;
  while (node && !path.empty()) {
    size_t slash = path.find('/');
    std::string step(path.substr(0, slash));
    if (!step.empty()) node = node.child(step.c_str());
    path = slash == std::string_view::npos ? std::string_view()
                                           : path.substr(slash + 1);
  }
  return node;
}

std::string LazValue(pugi::xml_node from, std::string_view path,
                     std::string_view fallback) {
  size_t slash = path.rfind('/');
  pugi::xml_node element = slash == std::string_view::npos
                               ? from
                               : LazElement(from, path.substr(0, slash));
  std::string name(slash == std::string_view::npos ? path
                                                   : path.substr(slash + 1));
  pugi::xml_attribute attribute =
      element ? element.attribute(name.c_str()) : pugi::xml_attribute();
  if (!attribute) return std::string(fallback);
  return attribute.value();
}

bool LazBool(pugi::xml_node from, std::string_view path, bool fallback) {
  std::string value = LazValue(from, path, "");
  if (EqualIgnoringCase(value, "True")) return true;
  if (EqualIgnoringCase(value, "False")) return false;
  return fallback;
}

int LazInt(pugi::xml_node from, std::string_view path, int fallback) {
  long long value = 0;
  if (!ParseInt(LazValue(from, path, ""), &value) || value < INT32_MIN ||
      value > INT32_MAX) {
    return fallback;
  }
  return static_cast<int>(value);
}

std::vector<pugi::xml_node> LazListItems(pugi::xml_node list,
                                         std::string_view item, int first,
                                         bool counted) {
  std::vector<pugi::xml_node> items;
  if (!list) return items;
  const bool has_count = static_cast<bool>(list.attribute("Count"));
  if (!has_count && !counted) {
    for (pugi::xml_node child : list.children()) {
      if (child.type() == pugi::node_element && child.name() == item)
        items.push_back(child);
    }
    return items;
  }
  const long long count = std::max(0, LazInt(list, "Count", 0));
  std::map<long long, pugi::xml_node> numbered;  // the first of each number
  for (pugi::xml_node child : list.children()) {
    std::string_view name = child.name();
    if (child.type() != pugi::node_element || name.size() <= item.size() ||
        name.substr(0, item.size()) != item) {
      continue;
    }
    std::string_view digits = name.substr(item.size());
    long long number = 0;
    // Exactly the spelling Lazarus writes: "Item7", not "Item07".
    if (!std::all_of(digits.begin(), digits.end(),
                     [](char c) { return c >= '0' && c <= '9'; }) ||
        (digits.size() > 1 && digits[0] == '0') || !ParseInt(digits, &number)) {
      continue;
    }
    if (number >= first && number - first < count)
      numbered.emplace(number, child);
  }
  for (const auto& [number, node] : numbered) items.push_back(node);
  return items;
}

}  // namespace tarnwick
