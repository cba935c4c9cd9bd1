#include "cli/keep_until_exit.h"

#include <vector>

namespace tarnwick {

void KeepUntilExit(std::shared_ptr<void> object) {
  // Never destroyed, on purpose: its destructor would free what it holds.
  static auto* kept = new std::vector<std::shared_ptr<void>>;
  kept->push_back(std::move(object));
}

}  // namespace tarnwick
