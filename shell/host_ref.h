// THostRef: one reference to an object that crossed the boundary between the
// host and the add-in, let go (TInterface::Free) when the holder goes out of
// scope. The add-in wraps each object a host operation returns and that it
// does not keep, so that the reference is dropped even when a later call
// fails.
#ifndef TARNWICK_SHELL_HOST_REF_H_
#define TARNWICK_SHELL_HOST_REF_H_

#include <utility>

#include "host/interface.h"

namespace tarnwick {

template <class T>
class THostRef {
 public:
  explicit THostRef(T* object) : object_(object) {}
  ~THostRef() { TInterface::Free(object_); }
  THostRef(const THostRef&) = delete;
  THostRef& operator=(const THostRef&) = delete;

  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  T* Get() const { return object_; }

 private:
  T* object_;
};

}  // namespace tarnwick

#endif  // TARNWICK_SHELL_HOST_REF_H_
