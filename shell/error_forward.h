// Turning a failure inside one of the add-in's handlers into an error report
// to the host. Called only inside a catch block, while the failure is being
// handled; the handler then returns normally.
#ifndef TARNWICK_SHELL_ERROR_FORWARD_H_
#define TARNWICK_SHELL_ERROR_FORWARD_H_

#include <string>

namespace tarnwick {

// What a failure that carries no message of its own reports.
inline constexpr char kUnknownFailureMessage[] = "Unknown exception";

// The message text of the failure being handled: what() for anything derived
// from std::exception (our Exception hierarchy included), otherwise
// kUnknownFailureMessage. Empty when no failure is being handled.
std::string CurrentExceptionMessage();

// Passes CurrentExceptionMessage, unchanged, to the host's ReportError: one
// call, no prefix, no class name. Does nothing before the host's services
// are known, as there is no one to tell.
void ForwardException();

// Runs `work`; a failure goes to the host (ForwardException) and the caller
// gets `fallback`.
template <class Result, class Work>
Result RunReportingFailures(Work work, Result fallback) {
  try {
    return work();
  } catch (...) {
    ForwardException();
    return fallback;
  }
}

template <class Work>
void RunReportingFailures(Work work) {
  try {
    work();
  } catch (...) {
    ForwardException();
  }
}

}  // namespace tarnwick

#endif  // TARNWICK_SHELL_ERROR_FORWARD_H_
