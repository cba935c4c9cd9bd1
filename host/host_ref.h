// THostRef: one counted reference to an object of the host contract, held
// for as long as the holder lives. Whoever keeps a host or add-in object
// keeps it in one of these; nothing else calls AddRef or Release by hand.
//
// THostRef(object) takes over the reference `object` came with (what a
// contract operation returns, or a new object's first reference);
// THostRef::Share(object) adds a reference of its own (an object lent for a
// call). Copies add a reference, moves hand it over, and the holder's end,
// Reset or assignment lets go of the one it had. Detach hands the reference
// to the caller, who then owes the Release. Everything runs on the IDE's
// one UI thread.
#ifndef TARNWICK_HOST_HOST_REF_H_
#define TARNWICK_HOST_HOST_REF_H_

#include <utility>

#include "host/interface.h"

namespace tarnwick {

template <class T>
class THostRef {
 public:
  constexpr THostRef() = default;
  constexpr explicit THostRef(T* object) : object_(object) {}
  static THostRef Share(T* object) {
    if (object) object->AddRef();
    return THostRef(object);
  }

  THostRef(const THostRef& other) : object_(other.object_) {
    if (object_) object_->AddRef();
  }
  THostRef(THostRef&& other) noexcept
      : object_(std::exchange(other.object_, nullptr)) {}
  THostRef& operator=(THostRef other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~THostRef() { TInterface::Free(object_); }

  // Lets go of the reference now; the holder is empty after.
  void Reset() { THostRef().Swap(*this); }
  // The reference goes to the caller; the holder is empty after.
  [[nodiscard]] T* Detach() { return std::exchange(object_, nullptr); }
  void Swap(THostRef& other) noexcept { std::swap(object_, other.object_); }

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

}  // namespace tarnwick

#endif  // TARNWICK_HOST_HOST_REF_H_
