#include "cli/exact_options.h"

#include <algorithm>
#include <stdexcept>

#include "cli/project_units.h"
#include "cli/usage.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace tarnwick {

namespace {

bool TakesValue(const std::string& option) {
  return option == "--define" || option == "--undefine" ||
         option == "--target" || option == "--build-mode" ||
         option == "--lazarus-dir";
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
      if (option == "--target") {
        options->target = value;
        continue;
      }
      if (option == "--build-mode" || option == "--lazarus-dir") {
        if (value.empty()) {
          *error = option + " needs a value";
          return false;
        }
        (option == "--build-mode" ? options->build_mode
                                  : options->lazarus_dir) = value;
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
      options->symbols.push_back({option == "--define", name, macro});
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
  std::string record =
      LinePath(host_path) + ":" + std::to_string(line) + ": warning: ";
  // One line, whatever a name in the text holds.
  for (char c : text) record += c == '\n' || c == '\r' ? ' ' : c;
  record += '\n';
  std::fwrite(record.data(), 1, record.size(), err_);
}

TExactProject OpenExactProjectFor(const TExactOptions& options,
                                  TWarningPrinter* warnings,
                                  const TWalkOptions& walk_options) {
  TExactRequest request;
  request.project = ProjectFileArgument(options.words.at(0));
  request.target = options.target;
  request.symbols = options.symbols;
  request.choices.build_mode = options.build_mode;
  if (!options.lazarus_dir.empty())
    request.choices.lazarus_dir = ProjectFileArgument(options.lazarus_dir);
  TExactProject project;
  TExactFailure failure;
  if (OpenExactProject(FileSystem(), request, warnings->Sink(), &project,
                       &failure, walk_options)) {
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

}  // namespace tarnwick
