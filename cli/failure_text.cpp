#include "cli/failure_text.h"

#include <cctype>
#include <cstring>

#include "cli/usage.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace tarnwick {

namespace {

// Names the failures carry are in Windows form ("Z:\srv\app\U.pas") unless
// they came from the command line as given.
std::string HostName(const std::string& file_name) {
  bool windows = file_name.size() >= 3 && file_name[1] == ':' &&
                 (file_name[2] == '\\' || file_name[2] == '/') &&
                 std::isalpha(static_cast<unsigned char>(file_name[0]));
  if (!windows) return file_name;
  std::string host = FileSystem().ToHostPath(file_name);
  return host.empty() ? file_name : host;
}

}  // namespace

std::string FileFailureText(const std::string& file_name, int system_error) {
  return HostName(file_name) + ": " + std::strerror(system_error);
}

std::string FailureText(const std::exception& error) {
  if (const auto* file = dynamic_cast<const EFileError*>(&error)) {
    if (file->SystemError() != 0 && !file->FileName().empty())
      return FileFailureText(file->FileName(), file->SystemError());
  }
  if (const auto* list = dynamic_cast<const EListError*>(&error)) {
    if (!list->FileName().empty())
      return std::string(error.what()) + " in " + HostName(list->FileName());
  }
  return error.what();
}

void ReportException(const std::exception& error, FILE* stream) {
  ReportFailure(FailureText(error), stream);
}

}  // namespace tarnwick
