// The exception hierarchy of the system. Every failure the user can meet
// carries its message as data; handlers pass it on unchanged.
#ifndef TARNWICK_PLATFORM_ERRORS_H_
#define TARNWICK_PLATFORM_ERRORS_H_

#include <stdexcept>
#include <string>

namespace tarnwick {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message)
      : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// "Cannot open file %s": a file that cannot be opened for reading.
class EFOpenError : public Exception {
 public:
  explicit EFOpenError(const std::string& file_name)
      : Exception("Cannot open file " + file_name) {}
};

// "Cannot create file %s": a file that cannot be written.
class EFCreateError : public Exception {
 public:
  explicit EFCreateError(const std::string& file_name)
      : Exception("Cannot create file " + file_name) {}
};

// "List index out of bounds (%d)".
class EListError : public Exception {
 public:
  explicit EListError(long long index)
      : Exception("List index out of bounds (" + std::to_string(index) + ")"),
        index_(index) {}
  long long Index() const { return index_; }

 private:
  long long index_;
};

// The run-time library's input/output error; its text belongs to its
// Windows error code.
class EInOutError : public Exception {
 public:
  explicit EInOutError(int code) : Exception(Text(code)), code_(code) {}
  int ErrorCode() const { return code_; }

  static std::string Text(int code) {
    switch (code) {
      case 2:
        return "File not found";
      case 3:
        return "Invalid filename";
      case 4:
        return "Too many open files";
      case 5:
        return "File access denied";
      case 100:
        return "Read beyond end of file";
      case 101:
        return "Disk full";
      case 106:
        return "Invalid numeric input";
      default:
        return "I/O error " + std::to_string(code);
    }
  }

 private:
  int code_;
};

// A virtual operation that an object does not provide.
class EAbstractError : public Exception {
 public:
  EAbstractError() : Exception("Abstract Error") {}
};

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_ERRORS_H_
