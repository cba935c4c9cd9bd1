#include "cli/arguments.h"

#include <algorithm>

namespace tarnwick {

bool ParseArguments(const std::vector<std::string>& args,
                    std::initializer_list<const char*> known,
                    TArguments* parsed, std::string* unknown) {
  bool options_done = false;
  for (const std::string& arg : args) {
    if (options_done || arg.size() < 2 || arg[0] != '-') {
      parsed->words.push_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (std::find(known.begin(), known.end(), arg) != known.end()) {
      parsed->flags.insert(arg);
    } else {
      *unknown = arg;
      return false;
    }
  }
  return true;
}

}  // namespace tarnwick
