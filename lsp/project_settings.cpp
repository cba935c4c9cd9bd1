#include "lsp/project_settings.h"

#include "pascal/lexer.h"
#include "platform/small_file.h"

namespace tarnwick {

namespace {

constexpr size_t kMaxSettingsFile = 1 << 20;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
    s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
    s.remove_suffix(1);
  return s;
}

// "NAME" or "NAME=VALUE" as a define, if NAME is a symbol's name.
bool ParseDefine(std::string_view text, TSymbolChange* change) {
  text = Trim(text);
  const size_t equals = text.find('=');
  const std::string_view name = Trim(text.substr(0, equals));
  if (name.empty() || name.front() == '-') return false;
  for (char c : name) {
    if (!IsIdentByte(static_cast<unsigned char>(c))) return false;
  }
  change->define = true;
  change->name = std::string(name);
  change->value = equals == std::string_view::npos
                      ? std::string()
                      : std::string(Trim(text.substr(equals + 1)));
  return true;
}

}  // namespace

TProjectSettings ParseSettingsFile(std::string_view text) {
  TProjectSettings settings;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    const std::string_view line = Trim(text.substr(0, nl));
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    const size_t equals = line.find('=');
    if (line.empty() || line.front() == '#' || equals == std::string_view::npos)
      continue;
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    TSymbolChange change;
    if (key == "define" && ParseDefine(value, &change)) {
      settings.symbols.push_back(std::move(change));
    } else if (key == "target" && !value.empty() && value.front() != '-') {
      settings.target = std::string(value);
    }
  }
  return settings;
}

TProjectSettings ParseClientSettings(const json& object,
                                     std::vector<std::string>* problems) {
  TProjectSettings settings;
  if (!object.is_object()) return settings;
  auto list = [&](const char* key, bool define) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return;
    if (!it->is_array()) {
      problems->push_back(std::string("\"") + key + "\" must be a list");
      return;
    }
    for (const json& item : *it) {
      TSymbolChange change;
      if (item.is_string() &&
          ParseDefine(item.get_ref<const std::string&>(), &change) &&
          (define || change.value.empty())) {
        change.define = define;
        settings.symbols.push_back(std::move(change));
      } else {
        problems->push_back(std::string("\"") + key +
                            "\": not a symbol: " + item.dump());
      }
    }
  };
  list("defines", true);
  list("undefines", false);
  auto text = [&](const char* key, std::string* to) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return;
    if (it->is_string()) {
      *to = it->get<std::string>();
    } else {
      problems->push_back(std::string("\"") + key + "\" must be a string");
    }
  };
  text("target", &settings.target);
  text("buildMode", &settings.build_mode);
  return settings;
}

TProjectSettings CombineSettings(const TProjectSettings& file,
                                 const TProjectSettings& client) {
  TProjectSettings combined = file;
  combined.symbols.insert(combined.symbols.end(), client.symbols.begin(),
                          client.symbols.end());
  if (!client.target.empty()) combined.target = client.target;
  if (!client.build_mode.empty()) combined.build_mode = client.build_mode;
  return combined;
}

std::string SettingsFileOf(const std::string& project_host_path) {
  const size_t slash = project_host_path.rfind('/');
  const size_t dot = project_host_path.rfind('.');
  const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const size_t cut = dot == std::string::npos || dot <= name_start
                         ? project_host_path.size()
                         : dot;
  return project_host_path.substr(0, cut) + ".tarnwick";
}

TProjectSettings ReadSettingsFile(const std::string& host_path,
                                  std::string* problem) {
  std::string text, error;
  switch (ReadSmallFile(host_path, kMaxSettingsFile, &text, &error)) {
    case TSmallFileStatus::kRead:
      return ParseSettingsFile(text);
    case TSmallFileStatus::kMissing:
      break;
    case TSmallFileStatus::kNotRegular:
      *problem = host_path + " is not a regular file; its settings are ignored";
      break;
    case TSmallFileStatus::kTooLarge:
      *problem = host_path + " is larger than 1 MiB; its settings are ignored";
      break;
    case TSmallFileStatus::kFailed:
      *problem = "Cannot read " + host_path + ": " + error;
      break;
  }
  return TProjectSettings{};
}

}  // namespace tarnwick
