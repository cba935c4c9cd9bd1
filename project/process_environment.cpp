#include "project/process_environment.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <mutex>

namespace tarnwick {

namespace {

class TRealEnvironment : public TProcessEnvironment {
 public:
  bool Get(std::string_view name, std::string* value) const override {
    const char* v = std::getenv(std::string(name).c_str());
    if (v == nullptr) return false;
    *value = v;
    return true;
  }

  std::string ProgramFolder(std::string_view program) const override {
    const char* path = std::getenv("PATH");
    if (path == nullptr || program.empty()) return "";
    std::string_view rest = path;
    while (true) {
      size_t colon = rest.find(':');
      std::string dir(rest.substr(0, colon));
      if (!dir.empty()) {
        std::string candidate = dir + "/" + std::string(program);
        char resolved[PATH_MAX];
        if (access(candidate.c_str(), X_OK) == 0 &&
            realpath(candidate.c_str(), resolved) != nullptr) {
          std::string file = resolved;
          size_t slash = file.rfind('/');
          return slash == 0 ? "/" : file.substr(0, slash);
        }
      }
      if (colon == std::string_view::npos) return "";
      rest.remove_prefix(colon + 1);
    }
  }

  std::string FpcVersion() const override {
    std::call_once(asked_, [this] {
      if (ProgramFolder("fpc").empty()) return;
      FILE* pipe = popen("fpc -iV 2>/dev/null", "r");
      if (pipe == nullptr) return;
      char buffer[64];
      size_t n = fread(buffer, 1, sizeof buffer, pipe);
      pclose(pipe);
      std::string out(buffer, n);
      while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
      if (out.find_first_not_of("0123456789.") == std::string::npos)
        version_ = out;
    });
    return version_;
  }

 private:
  mutable std::once_flag asked_;
  mutable std::string version_;
};

}  // namespace

const TProcessEnvironment& ProcessEnvironment() {
  static const TRealEnvironment* environment = new TRealEnvironment();
  return *environment;
}

}  // namespace tarnwick
