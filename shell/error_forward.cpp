/*
 * Reads the failure in flight by rethrowing it, so its type picks the message, and hands that text
 * to the host only once services are known.
 */
#include "shell/error_forward.h"

#include <exception>

#include "shell/state.h"

namespace tarnwick {

std::string CurrentExceptionMessage() {
  std::exception_ptr failure = std::current_exception();
  if (!failure) return {};
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return kUnknownFailureMessage;
  }
}

void ForwardException() {
  if (!IdeServices) return;
  IdeServices->ReportError(CurrentExceptionMessage());
}

}  // namespace tarnwick
