// Test helper: a language server client that drives a server over a pair
// of pipes, the real `tarnwick lsp` started as a child process or a server
// run in the test's own process. It sends requests and notifications,
// waits (with a deadline, so a silent server fails the test instead of
// hanging it) for responses and notifications, and answers the server's own
// requests: window/workDoneProgress/create with null, workspace/
// configuration with a null per item, anything else with null.
//
// Everything it received is kept, in order, for the test to look at.
#ifndef TARNWICK_LSP_TESTING_LSP_CLIENT_H_
#define TARNWICK_LSP_TESTING_LSP_CLIENT_H_

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lsp/frame_reader.h"
#include "lsp/json_rpc.h"

namespace tarnwick {

class TLspClient {
 public:
  static constexpr int kTimeoutMs = 30000;

  // Starts `argv[0]` with `argv` in `cwd` ("" for the test's own), its
  // stdin and stdout on pipes, stderr into the file `stderr_path` ("" to
  // keep the test's).
  static std::unique_ptr<TLspClient> Start(
      const std::vector<std::string>& argv, const std::string& cwd = "",
      const std::string& stderr_path = "") {
    int to_child[2], from_child[2];
    if (::pipe2(to_child, O_CLOEXEC) != 0) return nullptr;
    if (::pipe2(from_child, O_CLOEXEC) != 0) return nullptr;
    const pid_t pid = ::fork();
    if (pid < 0) return nullptr;
    if (pid == 0) {
      ::dup2(to_child[0], STDIN_FILENO);
      ::dup2(from_child[1], STDOUT_FILENO);
      if (!stderr_path.empty()) {
        const int err =
            ::open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) ::dup2(err, STDERR_FILENO);
      }
      if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
      std::vector<char*> args;
      for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    return std::make_unique<TLspClient>(to_child[1], from_child[0], pid);
  }

  // Over descriptors it takes over: `to_server` is the server's input,
  // `from_server` its output. `pid` is the server's process, or -1.
  TLspClient(int to_server, int from_server, pid_t pid = -1)
      : to_server_(to_server), from_server_(from_server), pid_(pid) {}

  ~TLspClient() {
    CloseInput();
    if (from_server_ >= 0) ::close(from_server_);
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      int status;
      ::waitpid(pid_, &status, 0);
    }
  }

  // Sends a request; returns its id.
  int Send(const std::string& method, json params) {
    const int id = next_id_++;
    SendRaw(FrameMessage(RequestMessage(id, method, std::move(params))));
    return id;
  }
  void Notify(const std::string& method, json params) {
    SendRaw(FrameMessage(NotificationMessage(method, std::move(params))));
  }
  void SendRaw(const std::string& bytes) {
    size_t done = 0;
    while (to_server_ >= 0 && done < bytes.size()) {
      const ssize_t n =
          ::write(to_server_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }
  void CloseInput() {
    if (to_server_ >= 0) ::close(to_server_);
    to_server_ = -1;
  }

  // The response to request `id` (the whole message), or null when none
  // came in time.
  json Response(int id) {
    const json key = id;
    if (!WaitFor([&] { return responses_.count(key.dump()) != 0; })) {
      return nullptr;
    }
    return responses_[key.dump()];
  }
  // Send, then Response.
  json Call(const std::string& method, json params) {
    return Response(Send(method, std::move(params)));
  }

  // The first notification of `method` received for which `match` holds
  // (waiting for it), or null when none came in time.
  json Notification(const std::string& method,
                    const std::function<bool(const json&)>& match = {}) {
    json found;
    WaitFor([&] {
      for (const json& n : notifications_) {
        if (n["method"] == method && (!match || match(n["params"]))) {
          found = n;
          return true;
        }
      }
      return false;
    });
    return found;
  }
  // Every notification of `method` received so far.
  std::vector<json> Notifications(const std::string& method) const {
    std::vector<json> found;
    for (const json& n : notifications_) {
      if (n["method"] == method) found.push_back(n);
    }
    return found;
  }
  void ForgetNotifications() { notifications_.clear(); }
  const std::vector<json>& server_requests() const { return server_requests_; }
  // The server's process, or -1 for a server in the test's own.
  pid_t pid() const { return pid_; }
  // Messages the server sent that were answers to nothing we asked, such
  // as the errors for malformed input (id null).
  std::vector<json> Unrequested() const { return unrequested_; }

  // Reads until `done` holds or the deadline passes; false on the deadline
  // or when the server's output ended first.
  bool WaitFor(const std::function<bool()>& done, int timeout_ms = kTimeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(timeout_ms);
    while (!done()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count())))
        return done();
    }
    return true;
  }

  // Waits for the server's output to end and, for a child, for it to
  // exit; its exit code, or -1 on the deadline.
  int WaitExit() {
    WaitFor([] { return false; });
    if (pid_ <= 0) return 0;
    for (int i = 0; i < kTimeoutMs / 10; ++i) {
      int status;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      ::usleep(10000);
    }
    return -1;
  }

 private:
  // Reads what arrives within `timeout_ms`; false when the output ended.
  bool ReadSome(int timeout_ms) {
    if (from_server_ < 0) return false;
    pollfd fd = {from_server_, POLLIN, 0};
    if (::poll(&fd, 1, timeout_ms) <= 0) return true;
    char buffer[65536];
    const ssize_t n = ::read(from_server_, buffer, sizeof buffer);
    if (n <= 0) {
      ::close(from_server_);
      from_server_ = -1;
      return false;
    }
    frames_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
    std::string body;
    while (frames_.Next(&body) == TFrameReader::TResult::kBody) {
      Take(ParseMessage(body), body);
    }
    return true;
  }

  void Take(const TIncoming& message, const std::string& body) {
    const json whole = json::parse(body, nullptr, false);
    switch (message.kind) {
      case TIncoming::TKind::kResponse:
        if (message.id.is_number_integer()) {
          responses_[message.id.dump()] = whole;
        } else {
          unrequested_.push_back(whole);
        }
        break;
      case TIncoming::TKind::kNotification:
        notifications_.push_back(whole);
        break;
      case TIncoming::TKind::kRequest: {
        server_requests_.push_back(whole);
        json result = nullptr;
        if (message.method == "workspace/configuration" &&
            message.params.contains("items")) {
          result = json::array();
          for (size_t i = 0; i < message.params["items"].size(); ++i)
            result.push_back(nullptr);
        }
        SendRaw(FrameMessage(ResultMessage(message.id, result)));
        break;
      }
      case TIncoming::TKind::kInvalid:
        unrequested_.push_back(whole);
        break;
    }
  }

  int to_server_;
  int from_server_;
  pid_t pid_;
  bool exited_ = false;
  int next_id_ = 1;
  TFrameReader frames_;
  std::map<std::string, json> responses_;
  std::vector<json> notifications_;
  std::vector<json> server_requests_;
  std::vector<json> unrequested_;
};

}  // namespace tarnwick

#endif  // TARNWICK_LSP_TESTING_LSP_CLIENT_H_
