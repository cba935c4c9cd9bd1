// Test helper: sets (or with nullptr unsets) an environment variable for
// one scope and restores the old value afterwards.
#ifndef TARNWICK_PLATFORM_TESTING_SCOPED_ENV_H_
#define TARNWICK_PLATFORM_TESTING_SCOPED_ENV_H_

#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tarnwick {

class TScopedEnv {
 public:
  TScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~TScopedEnv() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_TESTING_SCOPED_ENV_H_
