// The fake host objects' call log: one line of text per call made into
// them, in order. Each fake records through RecordHostCall; the lines go to
// the log set with TScopedCallLog (the shell's test host sets its own for
// its lifetime), and nowhere without one.
#ifndef TARNWICK_HOST_TESTING_CALL_LOG_H_
#define TARNWICK_HOST_TESTING_CALL_LOG_H_

#include <string>
#include <vector>

namespace tarnwick::testing {

void RecordHostCall(const std::string& line);

// Sends the calls recorded during its life to `log`; the log set before
// comes back after.
class TScopedCallLog {
 public:
  explicit TScopedCallLog(std::vector<std::string>* log);
  ~TScopedCallLog();
  TScopedCallLog(const TScopedCallLog&) = delete;
  TScopedCallLog& operator=(const TScopedCallLog&) = delete;

 private:
  std::vector<std::string>* previous_;
};

}  // namespace tarnwick::testing

#endif  // TARNWICK_HOST_TESTING_CALL_LOG_H_
