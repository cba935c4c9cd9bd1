// How the tool words a failure on stderr: as grep and the other command-line
// tools do, naming a file by its host path and giving the system's reason
// ("/srv/app/U0014.pas: No space left on device"). A failure that knows no
// such reason keeps the system's own message; a uses clause that ran off
// the end of its file gets that file's host path after the message.
#ifndef TARNWICK_CLI_FAILURE_TEXT_H_
#define TARNWICK_CLI_FAILURE_TEXT_H_

#include <cstdio>
#include <exception>
#include <string>

namespace tarnwick {

// The text for `error`, without the "tarnwick: " in front.
std::string FailureText(const std::exception& error);

// "HOSTPATH: REASON" for a file named in Windows form (or as a host path)
// and an errno.
std::string FileFailureText(const std::string& file_name, int system_error);

// Prints FailureText(error) as ReportFailure does.
void ReportException(const std::exception& error, FILE* stream = stderr);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_FAILURE_TEXT_H_
