#include "cli/exact_options.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "cli/keep_until_exit.h"
#include "cli/project_units.h"
#include "cli/usage.h"
#include "engine/scan_cache.h"
#include "engine/settings_cache.h"
#include "platform/cache_folder.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace tarnwick {

namespace {

bool TakesValue(const std::string& option) {
  return option == "--define" || option == "--undefine" ||
         option == "--target" || option == "--config" ||
         option == "--platform" || option == "--build-mode" ||
         option == "--lazarus-dir" || option == "--fpc-source";
}

// Whether `arg` is one of the fpc-style options exact mode takes; `*error`
// is set when it is one but lacks its value.
bool IsCompilerOption(const std::string& arg, std::string* error) {
  if (arg[0] == '@') {
    if (arg.size() == 1) *error = "@ needs a FILE";
    return true;
  }
  if (arg == "-n") return true;
  std::string name = arg.substr(0, 2);
  size_t value_at = 2;
  if (name == "-F") {
    if (arg.size() < 3 || (arg[2] != 'u' && arg[2] != 'i' && arg[2] != 'N'))
      return false;
    name = arg.substr(0, 3);
    value_at = 3;
  } else if (name != "-d" && name != "-u" && name != "-M" && name != "-T" &&
             name != "-P" && name != "-S") {
    return false;
  }
  if (arg.size() <= value_at) *error = name + " needs a value";
  return true;
}

}  // namespace

bool WantsExact(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--") return false;
    if (arg == "--exact") return true;
  }
  return false;
}

bool ParseExactOptions(const std::vector<std::string>& args,
                       const std::vector<std::string>& known_flags,
                       TExactOptions* options, std::string* error) {
  bool options_done = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_done && !arg.empty() &&
        (arg[0] == '@' ||
         (arg.size() >= 2 && arg[0] == '-' && arg[1] != '-'))) {
      if (IsCompilerOption(arg, error)) {
        if (!error->empty()) return false;
        options->compiler_options.push_back(arg);
        continue;
      }
      *error = "unknown option " + arg;
      return false;
    }
    if (options_done || arg.size() < 2 || arg[0] != '-') {
      options->words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    std::string option = arg;
    std::string value;
    bool has_value = false;
    size_t eq = arg.find('=');
    if (eq != std::string::npos && TakesValue(arg.substr(0, eq))) {
      option = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      has_value = true;
    }
    if (TakesValue(option)) {
      if (!has_value) {
        if (i + 1 >= args.size()) {
          *error = option + " needs a value";
          return false;
        }
        value = args[++i];
      }
      if (option == "--target" || option == "--config" ||
          option == "--platform") {
        (option == "--target"   ? options->target
         : option == "--config" ? options->config
                                : options->platform) = value;
        continue;
      }
      if (option == "--build-mode" || option == "--lazarus-dir" ||
          option == "--fpc-source") {
        if (value.empty()) {
          *error = option + " needs a value";
          return false;
        }
        (option == "--build-mode"    ? options->build_mode
         : option == "--lazarus-dir" ? options->lazarus_dir
                                     : options->fpc_source) = value;
        continue;
      }
      std::string name = value;
      std::string macro;
      if (option == "--define") {
        size_t at = value.find('=');
        if (at != std::string::npos) {
          name = value.substr(0, at);
          macro = value.substr(at + 1);
        }
      }
      if (name.empty()) {
        *error = option + " needs a NAME";
        return false;
      }
      // The same as -d and -u, in their place among them.
      options->compiler_options.push_back(
          option == "--define"
              ? "-d" + name +
                    (macro.empty() && value.find('=') == std::string::npos
                         ? ""
                         : ":=" + macro)
              : "-u" + name);
      continue;
    }
    if (std::find(known_flags.begin(), known_flags.end(), arg) ==
        known_flags.end()) {
      *error = "unknown option " + arg;
      return false;
    }
    options->flags.insert(arg);
  }
  return true;
}

void TWarningPrinter::Print(const std::string& host_path, int line,
                            const std::string& text) {
  if (!seen_.emplace(host_path, line, text).second) return;
  ++count_;
  // A warning of no file (the target's) is the tool's own.
  std::string record =
      host_path.empty()
          ? std::string("tarnwick: warning: ")
          : LinePath(host_path) + ":" + std::to_string(line) + ": warning: ";
  // One line, whatever a name in the text holds.
  for (char c : text) record += c == '\n' || c == '\r' ? ' ' : c;
  record += '\n';
  std::fwrite(record.data(), 1, record.size(), err_);
}

TExactProject OpenExactProjectFor(const TExactOptions& options,
                                  TWarningPrinter* warnings,
                                  const TWalkOptions& walk_options,
                                  bool folder_ok) {
  TFileSystem& fs = FileSystem();
  TExactRequest request;
  request.project = ProjectFileArgument(options.words.at(0));
  if (!fs.FileExists(request.project) &&
      !(folder_ok && fs.FolderExists(request.project))) {
    throw EFOpenError(options.words[0]);
  }
  request.target = options.target;
  request.choices.config = options.config;
  request.choices.platform = options.platform;
  request.choices.compiler_options = options.compiler_options;
  request.choices.options_dir = fs.GetCurrentDir();
  request.choices.build_mode = options.build_mode;
  if (!options.lazarus_dir.empty())
    request.choices.lazarus_dir = ProjectFileArgument(options.lazarus_dir);
  if (!options.fpc_source.empty())
    request.fpc_source = ProjectFileArgument(options.fpc_source);
  if (options.read_ahead) request.read_ahead = NewThreadFileSystem;
  TExactProject project;
  TExactFailure failure;
  // The scans of unchanged files come from the last run's.
  TWalkOptions walk = walk_options;
  std::string cache_folder;
  if (!options.Has("--no-cache")) {
    cache_folder = UserCacheFolder(true);
    if (!cache_folder.empty()) cache_folder = fs.FromHostPath(cache_folder);
  }
  auto cache = std::make_shared<TScanCache>(fs, cache_folder, request.project,
                                            ProgramStamp());
  cache->Attach(&walk);
  // So are the project's settings, while nothing they came from changed.
  TSettingsCache settings(fs, cache_folder, ProgramStamp());
  request.settings_cache = &settings;
  if (OpenExactProject(fs, request, warnings->Sink(), &project, &failure,
                       walk)) {
    // A cache that cannot be written only costs the next run its scans.
    cache->Save(project.walk);
    KeepUntilExit(std::static_pointer_cast<void>(std::move(cache)));
    return project;
  }
  switch (failure.kind) {
    case TExactFailure::TKind::kBadTarget:
      throw std::invalid_argument(failure.detail);
    case TExactFailure::TKind::kUnreadableProject:
      throw EFOpenError(options.words[0]);
    case TExactFailure::TKind::kMalformedProject:
      throw std::runtime_error(failure.detail);
    case TExactFailure::TKind::kNoMainSource:
      throw std::runtime_error("main source not found: " + failure.detail);
  }
  throw std::runtime_error("the project cannot be opened");
}

std::string ProjectForPlace(const TExactOptions& options,
                            const std::string& project,
                            const std::string& file) {
  if (!project.empty()) return project;
  if (options.compiler_options.empty()) return "";
  const size_t slash = file.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace tarnwick
