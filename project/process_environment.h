// What the project readers need from the process around them: environment
// variables ($Env(NAME) in Lazarus options, HOME, LAZARUSDIR), where an
// installed program lies (lazbuild, to find the Lazarus folder), and the
// installed compiler's version ($(FPCVer)).
//
// Behind an interface so that tests and other front ends can give their
// own; ProcessEnvironment() is the real one, which lives as long as the
// process. TMapEnvironment answers from fixed values.
#ifndef TARNWICK_PROJECT_PROCESS_ENVIRONMENT_H_
#define TARNWICK_PROJECT_PROCESS_ENVIRONMENT_H_

#include <map>
#include <string>
#include <string_view>

namespace tarnwick {

class TProcessEnvironment {
 public:
  virtual ~TProcessEnvironment() = default;
  // The variable's value; false when it is not set.
  virtual bool Get(std::string_view name, std::string* value) const = 0;
  // The host folder of `program` found along PATH, symbolic links resolved
  // ("/usr/bin/lazbuild" -> "/usr/lib/lazarus/2.2.6"); "" when it is not
  // installed.
  virtual std::string ProgramFolder(std::string_view program) const = 0;
  // The installed fpc's version ("3.2.2"); "" when there is none.
  virtual std::string FpcVersion() const = 0;
};

// The process's own environment. Asks fpc for its version once, when
// first wanted.
const TProcessEnvironment& ProcessEnvironment();

class TMapEnvironment : public TProcessEnvironment {
 public:
  std::map<std::string, std::string, std::less<>> variables;
  std::map<std::string, std::string, std::less<>> program_folders;
  std::string fpc_version;

  bool Get(std::string_view name, std::string* value) const override {
    auto it = variables.find(name);
    if (it == variables.end()) return false;
    *value = it->second;
    return true;
  }
  std::string ProgramFolder(std::string_view program) const override {
    auto it = program_folders.find(program);
    return it == program_folders.end() ? "" : it->second;
  }
  std::string FpcVersion() const override { return fpc_version; }
};

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_PROCESS_ENVIRONMENT_H_
