// The test host's call log: one line of text per call the add-in makes into
// the host, in order. Host objects record through here; the lines go to the
// test host alive at the time (TTestHost::Current), and nowhere without one.
#ifndef TARNWICK_SHELL_TESTING_CALL_LOG_H_
#define TARNWICK_SHELL_TESTING_CALL_LOG_H_

#include <string>

namespace tarnwick::testing {

void RecordHostCall(const std::string& line);

}  // namespace tarnwick::testing

#endif  // TARNWICK_SHELL_TESTING_CALL_LOG_H_
