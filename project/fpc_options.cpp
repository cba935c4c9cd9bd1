#include "project/fpc_options.h"

#include <algorithm>

#include "project/dof_reader.h"
#include "project/paths.h"

namespace tarnwick {

namespace {

// A configuration file's path goes in front of the ones before it; the
// command line's come in order.
void AddPaths(std::string_view value, const std::string& base, bool first,
              std::vector<std::string>* to) {
  std::vector<std::string> added;
  for (const std::string& entry : SplitSearchPath(value))
    added.push_back(AbsolutePath(entry, base));
  if (first) {
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
      to->erase(std::remove(to->begin(), to->end(), *it), to->end());
      to->insert(to->begin(), *it);
    }
  } else {
    for (std::string& path : added) {
      if (std::find(to->begin(), to->end(), path) == to->end())
        to->push_back(std::move(path));
    }
  }
}

void AddSymbol(std::string_view text, bool define, TProjectConfig* config) {
  TSymbolChange change;
  change.define = define;
  size_t assign = text.find(":=");
  change.name = std::string(text.substr(0, assign));
  if (assign != std::string_view::npos)
    change.value = std::string(text.substr(assign + 2));
  if (!change.name.empty()) config->symbols.push_back(std::move(change));
}

}  // namespace

TFpcOptions::TFpcOptions(TFileSystem& fs, const TWarningSink& warn)
    : fs_(fs), warn_(warn) {}

void TFpcOptions::Apply(std::string_view option, TOptionOrigin origin,
                        const std::string& base_dir, const std::string& where,
                        int line) {
  if (!option.empty() && option[0] == '@') {
    // A file of options, read as the compiler reads its configuration.
    if (depth_ >= kMaxFileDepth) {
      if (warn_)
        warn_(where, line,
              "options files nested too deep: " + std::string(option));
      return;
    }
    const std::string file = AbsolutePath(option.substr(1), base_dir);
    std::string text;
    if (!fs_.ReadFile(file, &text)) {
      if (warn_)
        warn_(where.empty() ? fs_.ToHostPath(file) : where, line,
              "options file cannot be read: " + std::string(option.substr(1)));
      return;
    }
    const std::string host = fs_.ToHostPath(file);
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
      size_t eol = text.find('\n', start);
      if (eol == std::string::npos) eol = text.size();
      std::string_view entry(text.data() + start, eol - start);
      start = eol + 1;
      ++number;
      while (!entry.empty() && static_cast<unsigned char>(entry.back()) <= ' ')
        entry.remove_suffix(1);
      while (!entry.empty() && static_cast<unsigned char>(entry.front()) <= ' ')
        entry.remove_prefix(1);
      if (entry.empty() || entry[0] == '#') continue;
      ++depth_;
      Apply(entry, TOptionOrigin::kConfigFile, FolderOf(file), host, number);
      --depth_;
    }
    return;
  }
  if (option.size() < 2 || option[0] != '-') return;
  const bool config_file = origin == TOptionOrigin::kConfigFile;
  std::string_view rest = option.substr(2);
  switch (option[1]) {
    case 'F':
      if (rest.empty()) return;
      if (rest[0] == 'u') {
        AddPaths(rest.substr(1), base_dir, config_file,
                 config_file ? &config_units_ : &command_units_);
      } else if (rest[0] == 'i') {
        AddPaths(rest.substr(1), base_dir, config_file,
                 config_file ? &config_includes_ : &command_includes_);
      } else if (rest[0] == 'N') {
        gathered_.unit_scopes.emplace_back(rest.substr(1));
      }
      return;
    case 'd':
      AddSymbol(rest, true, &gathered_);
      return;
    case 'u':
      AddSymbol(rest, false, &gathered_);
      return;
    case 'M':
      gathered_.mode = std::string(rest);
      return;
    case 'T':
      gathered_.target_os = std::string(rest);
      return;
    case 'P':
      gathered_.target_cpu = std::string(rest);
      return;
    case 'S':
      if (rest.find('m') != std::string_view::npos) gathered_.macros = true;
      return;
    default:
      return;
  }
}

void TFpcOptions::Finish(TProjectConfig* config) const {
  // The command line's folders come first, then the configuration file's.
  std::vector<std::string> units = command_units_;
  for (const std::string& p : config_units_) {
    if (std::find(units.begin(), units.end(), p) == units.end())
      units.push_back(p);
  }
  std::vector<std::string> includes = command_includes_;
  for (const std::string& p : config_includes_) {
    if (std::find(includes.begin(), includes.end(), p) == includes.end())
      includes.push_back(p);
  }
  config->unit_path.insert(config->unit_path.begin(), units.begin(),
                           units.end());
  config->include_path.insert(config->include_path.begin(), includes.begin(),
                              includes.end());
  config->symbols.insert(config->symbols.end(), gathered_.symbols.begin(),
                         gathered_.symbols.end());
  if (!gathered_.mode.empty()) config->mode = gathered_.mode;
  if (!gathered_.target_os.empty()) config->target_os = gathered_.target_os;
  if (!gathered_.target_cpu.empty()) config->target_cpu = gathered_.target_cpu;
  if (gathered_.macros) config->macros = true;
  config->unit_scopes.insert(config->unit_scopes.end(),
                             gathered_.unit_scopes.begin(),
                             gathered_.unit_scopes.end());
}

}  // namespace tarnwick
