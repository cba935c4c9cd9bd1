#include "host/testing/call_log.h"

namespace tarnwick::testing {
namespace {

std::vector<std::string>* current_log = nullptr;

}  // namespace

void RecordHostCall(const std::string& line) {
  if (current_log) current_log->push_back(line);
}

TScopedCallLog::TScopedCallLog(std::vector<std::string>* log)
    : previous_(current_log) {
  current_log = log;
}

TScopedCallLog::~TScopedCallLog() { current_log = previous_; }

}  // namespace tarnwick::testing
