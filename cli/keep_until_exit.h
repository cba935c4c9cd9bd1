// A place for what a command is done with but need not free: the process
// ends soon after, and the kernel takes its memory back at once, where
// freeing a walk's scans block by block costs a warm run a tenth of its
// work. What is kept here lives until the process ends and is never
// destroyed; it stays reachable, so leak checkers do not report it. Only
// for short-lived commands: a long-running one would keep growing.
#ifndef TARNWICK_CLI_KEEP_UNTIL_EXIT_H_
#define TARNWICK_CLI_KEEP_UNTIL_EXIT_H_

#include <memory>
#include <utility>

namespace tarnwick {

void KeepUntilExit(std::shared_ptr<void> object);

// Makes a T from `args` in a block kept until the process ends, for
// objects that others hold references to.
template <typename T, typename... TArgs>
T& MakeKeptUntilExit(TArgs&&... args) {
  auto object = std::make_shared<T>(std::forward<TArgs>(args)...);
  T& kept = *object;
  KeepUntilExit(std::static_pointer_cast<void>(std::move(object)));
  return kept;
}

// Moves `value` into a block kept until the process ends.
template <typename T>
void KeepUntilExit(T&& value) {
  MakeKeptUntilExit<std::decay_t<T>>(std::forward<T>(value));
}

}  // namespace tarnwick

#endif  // TARNWICK_CLI_KEEP_UNTIL_EXIT_H_
