#include "project/fpc_options.h"

#include <algorithm>
#include <utility>

#include "project/fpc_macros.h"
#include "project/paths.h"

namespace tarnwick {

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool IsIdentifier(std::string_view text) {
  if (text.empty()) return false;
  auto letter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  if (!letter(text[0])) return false;
  return std::all_of(text.begin(), text.end(), [&](char c) {
    return letter(c) || (c >= '0' && c <= '9');
  });
}

bool IsModeName(std::string_view mode) {
  for (const char* name : {"DEFAULT", "DELPHI", "DELPHIUNICODE", "TP", "FPC",
                           "OBJFPC", "MACPAS", "ISO", "EXTENDEDPASCAL"}) {
    if (mode == name) return true;
  }
  return false;
}

std::string TrimSpace(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  return std::string(text);
}

// fpc's DePascalQuote: 'a''b' is a'b; an unclosed quote leaves the text.
void DePascalQuote(std::string* text) {
  if (text->empty() || (*text)[0] != '\'') return;
  std::string out;
  for (size_t i = 1; i < text->size(); ++i) {
    if ((*text)[i] == '\'') {
      if (i + 1 < text->size() && (*text)[i + 1] == '\'') {
        ++i;
      } else {
        *text = out;
        return;
      }
    }
    out += (*text)[i];
  }
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// fpc's TSearchPathList.AddList with addfirst: `front` in its order ahead
// of `list`, each moved from where it was.
void AddListFirst(const std::vector<std::string>& front,
                  std::vector<std::string>* list) {
  for (auto it = front.rbegin(); it != front.rend(); ++it) {
    list->erase(std::remove(list->begin(), list->end(), *it), list->end());
    list->insert(list->begin(), *it);
  }
}

}  // namespace

TFpcOptions::TFpcOptions(TFileSystem& fs, const TWarningSink& warn,
                         TCompilerInfo compiler, const TProcessEnvironment* env)
    : fs_(fs),
      warn_(warn),
      compiler_(std::move(compiler)),
      env_(env != nullptr ? *env : ProcessEnvironment()) {
  for (const std::string& name : compiler_.symbols) defined_[Upper(name)] = "";
}

void TFpcOptions::Apply(std::string_view option, TOptionOrigin origin,
                        const std::string& base_dir, const std::string& where,
                        int line) {
  if (!error_.empty()) return;
  if (origin == TOptionOrigin::kCommandLine) {
    command_line_.push_back(
        {std::string(option), base_dir, where, line, {}, {}});
    return;
  }
  FirstPass();
  if (!option.empty() && option[0] == '@') {
    Fail(where, line,
         "nested options files are not supported: " + std::string(option));
    return;
  }
  Interpret(option, false, base_dir, where, line);
}

void TFpcOptions::AddProjectFolders(const std::vector<std::string>& units,
                                    const std::vector<std::string>& includes) {
  command_line_.push_back({"", "", "", 0, units, includes});
}

void TFpcOptions::FirstPass() {
  if (first_pass_done_) return;
  first_pass_done_ = true;
  for (const TCommandOption& option : command_line_) {
    std::string_view text = option.text;
    if (text.size() < 2 || text[0] != '-') continue;
    std::string_view more = text.substr(2);
    switch (text[1]) {
      case 'd':
      case 'u':
        ChangeSymbol(more, text[1] == 'd', option.where, option.line, true);
        break;
      case 'n':
        if (more.empty()) no_config_file_ = true;
        break;
      case 'T':
        command_os_ = Lower(more);
        break;
      case 'P':
        // The fpc driver picks the compiler for it before anything else.
        cpu_ = Lower(more);
        break;
      default:
        break;
    }
    if (!error_.empty()) return;
  }
  // fpc defines its own symbols again before it reads fpc.cfg, undoing
  // the first pass's -u of any of them.
  for (const std::string& name : compiler_.symbols) {
    if (!defined_.count(Upper(name))) defined_[Upper(name)] = "";
  }
  pass_ = TPass::kConfig;
}

void TFpcOptions::Finish(TProjectConfig* config) {
  FirstPass();
  pass_ = TPass::kLast;
  for (const TCommandOption& option : command_line_) {
    if (!error_.empty()) break;
    if (option.text.empty()) {
      for (const std::string& folder : option.units) {
        if (!Contains(command_units_, folder)) command_units_.push_back(folder);
      }
      for (const std::string& folder : option.includes) {
        if (!Contains(command_includes_, folder))
          command_includes_.push_back(folder);
      }
    } else if (option.text[0] == '@') {
      ReadOptionsFile(option.text.substr(1), option.base_dir, option.where,
                      option.line);
    } else {
      Interpret(option.text, true, option.base_dir, option.where, option.line);
    }
  }
  std::vector<std::string> units = units_, includes = includes_;
  AddListFirst(command_units_, &units);
  AddListFirst(command_includes_, &includes);
  config->unit_path.insert(config->unit_path.begin(), units.begin(),
                           units.end());
  config->include_path.insert(config->include_path.begin(), includes.begin(),
                              includes.end());
  config->symbols.insert(config->symbols.end(), symbol_changes_.begin(),
                         symbol_changes_.end());
  if (!mode_.empty()) config->mode = mode_;
  if (!unit_output_.empty() || !exe_output_.empty())
    config->unit_output_dir = unit_output_.empty() ? exe_output_ : unit_output_;
  config->mode_switches.insert(config->mode_switches.end(),
                               mode_switches_.begin(), mode_switches_.end());
  if (macros_) config->macros = *macros_;
  for (const auto& [letter, on] : switches_) config->switches[letter] = on;
  if (link_type_chosen_) config->link_type_chosen = true;
  const std::string& os = command_os_.empty() ? config_os_ : command_os_;
  if (!os.empty()) config->target_os = os;
  if (!cpu_.empty()) config->target_cpu = cpu_;
  for (const std::string& scopes : scopes_) {
    size_t start = 0;
    while (true) {
      size_t semi = scopes.find(';', start);
      std::string scope = scopes.substr(start, semi - start);
      if (!scope.empty()) config->unit_scopes.push_back(scope);
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
  }
  config->read_from.insert(config->read_from.end(), files_read_.begin(),
                           files_read_.end());
}

void TFpcOptions::Interpret(std::string_view option, bool from_command_line,
                            const std::string& base_dir,
                            const std::string& where, int line) {
  if (option.size() < 2 || option[0] != '-') return;
  const std::string full(option);
  std::string_view more = option.substr(2);
  switch (option[1]) {
    case 'd':
    case 'u':
      // The command line's were reported in the first pass.
      ChangeSymbol(more, option[1] == 'd', where, line,
                   !(from_command_line && pass_ == TPass::kLast));
      return;
    case 'F': {
      if (more.empty()) {
        Warn(where, line, "illegal parameter: " + full);
        return;
      }
      std::string value(more.substr(1));
      ExpandMacros(&value, where, line);
      switch (more[0]) {
        case 'u':
          AddPath(value, !from_command_line, base_dir,
                  from_command_line ? &command_units_ : &units_);
          return;
        case 'i':
          AddPath(value, !from_command_line, base_dir,
                  from_command_line ? &command_includes_ : &includes_);
          return;
        case 'U':
        case 'E':
          // Where compiled units go: -FU, else -FE's folder.
          (more[0] == 'U' ? unit_output_ : exe_output_) =
              value.empty() ? "" : ExpandPath(value, base_dir);
          return;
        case 'N':
          if (value.empty()) {
            Warn(where, line, "illegal parameter: " + full);
          } else {
            scopes_.push_back(value);
          }
          return;
        default:
          return;
      }
    }
    case 'M': {
      std::string mode = Upper(more);
      if (IsModeName(mode)) {
        mode_ = mode;
      } else if (!mode.empty()) {
        mode_switches_.push_back(mode);
      } else {
        Warn(where, line, "illegal parameter: " + full);
      }
      return;
    }
    case 'n':
      if (!more.empty()) Warn(where, line, "illegal parameter: " + full);
      return;
    case 'T': {
      // The first target wins; the command line's is taken first.
      if (from_command_line) return;
      const std::string os = Lower(more);
      const std::string& set = command_os_.empty() ? config_os_ : command_os_;
      if (set.empty()) {
        config_os_ = os;
      } else if (set != os) {
        Warn(where, line, "target is already set to: " + set);
      }
      return;
    }
    case 'P':
      cpu_ = Lower(more);
      return;
    case 'S':
      if (more.empty()) {
        Warn(where, line, "illegal parameter: " + full);
      } else if (more[0] != 'I') {
        ApplySwitchLetters('S', more, where, line, full);
      }
      return;
    case 'C':
    case 'X':
      ApplySwitchLetters(option[1], more, where, line, full);
      return;
    default:
      return;
  }
}

void TFpcOptions::ChangeSymbol(std::string_view text, bool define,
                               const std::string& where, int line,
                               bool report) {
  size_t assign = define ? text.find(":=") : std::string_view::npos;
  std::string_view name = text.substr(0, assign);
  if (!IsIdentifier(name)) {
    if (report) {
      const std::string option = (define ? "-d" : "-u") + std::string(text);
      Warn(where, line,
           name.empty()
               ? "argument to \"" + option.substr(0, 2) + "\" is missing"
               : "malformed parameter: " + option);
    }
    return;
  }
  std::string value;
  if (assign != std::string_view::npos) value = text.substr(assign + 2);
  SetSymbol(std::string(name), define, value);
}

void TFpcOptions::SetSymbol(const std::string& name, bool define,
                            const std::string& value) {
  if (define) {
    defined_[Upper(name)] = value;
  } else {
    defined_.erase(Upper(name));
  }
  if (pass_ != TPass::kFirst)
    symbol_changes_.push_back({define, Upper(name), value});
}

void TFpcOptions::ApplySwitchLetters(char option, std::string_view letters,
                                     const std::string& where, int line,
                                     const std::string& full) {
  std::string more(letters);
  for (size_t j = 0; j < more.size(); ++j) {
    const char c = more[j];
    // fpc's UnsetBool: a "+" or "-" after the letter belongs to it.
    bool off = false;
    if (j + 1 < more.size() && (more[j + 1] == '-' || more[j + 1] == '+')) {
      off = more[j + 1] == '-';
      more.erase(j + 1, 1);
    }
    if (option == 'S') {
      switch (c) {
        case '2':
          mode_ = "OBJFPC";
          break;
        case 'd':
          mode_ = "DELPHI";
          break;
        case 'o':
          mode_ = "TP";
          break;
        case 'm':
          macros_ = !off;
          break;
        case 'x':
          mode_switches_.push_back(off ? "EXCEPTIONS-" : "EXCEPTIONS");
          break;
        case 'a':
          switches_['C'] = !off;  // assertions
          break;
        case 'h':
          switches_['H'] = !off;
          break;
        case 'j':
          switches_['J'] = !off;
          break;
        case 'y':
          switches_['T'] = !off;
          break;
        case '-':
          macros_ = false;
          switches_['C'] = false;
          switches_['H'] = false;
          switches_['T'] = false;
          break;
        case 'e':
        case 'f':
          return;  // the rest is their argument
        case 'c':
        case 'g':
        case 'i':
        case 'k':
        case 'r':
        case 's':
        case 't':
        case 'v':
          break;
        default:
          Warn(where, line, "illegal parameter: " + full);
          break;
      }
    } else if (option == 'C') {
      switch (c) {
        case 'i':
          switches_['I'] = !off;
          break;
        case 'o':
          switches_['Q'] = !off;
          break;
        case 'r':
        case 'R':
          switches_['R'] = !off;
          break;
        case 't':
          switches_['S'] = !off;
          break;
        case 'a':
        case 'c':
        case 'f':
        case 'F':
        case 'h':
        case 'I':
        case 'p':
        case 'P':
        case 's':
        case 'T':
          return;  // the rest is their argument
        default:
          break;
      }
    } else {  // -X: the ways of linking each define a symbol
      switch (c) {
        case 'S':
        case 'D':
        case 'X': {
          const char* kinds[] = {"FPC_LINK_STATIC", "FPC_LINK_DYNAMIC",
                                 "FPC_LINK_SMART"};
          const char* chosen = c == 'S'   ? kinds[0]
                               : c == 'D' ? kinds[1]
                                          : kinds[2];
          SetSymbol(chosen, true);
          link_type_chosen_ = true;
          for (const char* other : kinds) {
            if (other != chosen) SetSymbol(other, false);
          }
          break;
        }
        case 'L':
        case 'M':
        case 'P':
        case 'r':
        case 'R':
          return;  // the rest is their argument
        default:
          break;
      }
    }
  }
}

std::string TFpcOptions::ExpandPath(std::string_view path,
                                    const std::string& base_dir) {
  std::string text(path);
  // fpc expands "~" and "~/..." to $HOME.
  if (!text.empty() && text[0] == '~' &&
      (text.size() == 1 || text[1] == '/' || text[1] == '\\')) {
    std::string home;
    if (env_.Get("HOME", &home) && !home.empty()) text = home + text.substr(1);
  }
  // A path that starts at the root is the host's; a drive letter is ours.
  if (!text.empty() && (text[0] == '/' || text[0] == '\\')) {
    std::string host = text;
    std::replace(host.begin(), host.end(), '\\', '/');
    return fs_.FromHostPath(host);
  }
  return AbsolutePath(text, base_dir);
}

void TFpcOptions::AddPath(std::string value, bool add_first,
                          const std::string& base_dir,
                          std::vector<std::string>* list) {
  if (value.empty()) return;
  ReplaceFpcMacros(compiler_, &env_, &value);
  // Entries are taken from the end when added in front, so that they end
  // up in their order; an empty entry is the working folder.
  while (true) {
    std::string entry;
    bool last = false;
    if (add_first) {
      size_t semi = value.rfind(';');
      entry =
          TrimSpace(semi == std::string::npos ? value : value.substr(semi + 1));
      if (semi == std::string::npos) {
        last = true;
      } else {
        value.erase(semi);
      }
    } else {
      size_t semi = value.find(';');
      entry = TrimSpace(value.substr(0, semi));
      value = semi == std::string::npos ? "" : value.substr(semi + 1);
      last = value.empty();
    }
    DePascalQuote(&entry);
    if (!entry.empty() && entry[0] == '=') entry.erase(0, 1);
    const std::string path = entry.empty() ? AbsolutePath(".", base_dir)
                                           : ExpandPath(entry, base_dir);
    auto add = [&](const std::string& folder) {
      if (add_first) {
        list->erase(std::remove(list->begin(), list->end(), folder),
                    list->end());
        list->insert(list->begin(), folder);
      } else if (!Contains(*list, folder)) {
        list->push_back(folder);
      }
    };
    size_t star = path.find('*');
    if (star != std::string::npos) {
      // Each subfolder of the folder before the "*" stands in for it;
      // those already listed stay where they are.
      size_t cut = path.find_last_of("\\/", star);
      std::string prefix = path.substr(0, cut == std::string::npos ? 0 : cut);
      std::string suffix = path.substr(star + 1);
      std::vector<std::string> names;
      if (fs_.ListSubfolders(prefix, &names)) {
        for (const std::string& name : names) {
          std::string candidate = AbsolutePath(name + suffix, prefix);
          if ((suffix.empty() || fs_.FolderExists(candidate)) &&
              !Contains(*list, candidate)) {
            add(candidate);
          }
        }
      }
    } else if (fs_.FolderExists(path)) {
      add(path);
    }
    if (last) break;
  }
}

void TFpcOptions::ExpandMacros(std::string* text, const std::string& where,
                               int line) {
  const std::string before = *text;
  if (!ReplaceFpcMacros(compiler_, &env_, text)) {
    Warn(where, line, "macros name themselves, left part replaced: " + before);
  }
}

void TFpcOptions::Warn(const std::string& where, int line,
                       const std::string& text) {
  if (warn_) warn_(where, line, text);
}

void TFpcOptions::Fail(const std::string& where, int line,
                       const std::string& text) {
  if (!error_.empty()) return;
  if (where.empty()) {
    error_ = text;
  } else if (line > 0) {
    error_ = where + ":" + std::to_string(line) + ": " + text;
  } else {
    error_ = where + ": " + text;
  }
}

}  // namespace tarnwick
