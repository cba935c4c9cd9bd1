// A command's arguments: its words, and which of its flags were given.
// Options start with "-"; "--" ends them, and a lone "-" is a word.
#ifndef TARNWICK_CLI_ARGUMENTS_H_
#define TARNWICK_CLI_ARGUMENTS_H_

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace tarnwick {

struct TArguments {
  std::vector<std::string> words;
  std::set<std::string> flags;

  bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
};

// Splits `args` by the rule above. An option that is not one of `known`
// makes it return false with the option in `*unknown`.
bool ParseArguments(const std::vector<std::string>& args,
                    std::initializer_list<const char*> known,
                    TArguments* parsed, std::string* unknown);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_ARGUMENTS_H_
