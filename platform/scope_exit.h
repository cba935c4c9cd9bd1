// TScopeExit: runs a function when the scope ends, however it ends
// (return or exception). The one scope guard of the code base, for the
// clean-ups that are not an object's own destructor.
//
//   flag = true;
//   TScopeExit reset([] { flag = false; });
#ifndef TARNWICK_PLATFORM_SCOPE_EXIT_H_
#define TARNWICK_PLATFORM_SCOPE_EXIT_H_

#include <utility>

namespace tarnwick {

template <class F>
class TScopeExit {
 public:
  explicit TScopeExit(F on_exit) : on_exit_(std::move(on_exit)) {}
  ~TScopeExit() { on_exit_(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  F on_exit_;
};

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_SCOPE_EXIT_H_
