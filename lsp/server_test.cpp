#include "lsp/server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <thread>

#include "lsp/message_pump.h"
#include "lsp/run_language_server.h"
#include "lsp/testing/lsp_client.h"
#include "platform/mem_file_system.h"

namespace tarnwick {
namespace {

// RunLanguageServer on a thread of the test, over pipes, on an in-memory
// file system.
class TInProcessServer {
 public:
  TInProcessServer() {
    int in[2], out[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    client = std::make_unique<TLspClient>(in[1], out[0]);
    TLanguageServerOptions options;
    options.fs = &fs;
    code_ = std::async(std::launch::async, [=] {
      const int code = RunLanguageServer(in[0], out[1], options);
      ::close(in[0]);
      ::close(out[1]);
      return code;
    });
  }
  // The server's exit code, once it ended.
  int ExitCode() {
    if (code_.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
      return -1;
    return code_.get();
  }

  TMemFileSystem fs;
  std::unique_ptr<TLspClient> client;

 private:
  std::future<int> code_;
};

int ErrorCode(const json& response) {
  return response.contains("error") ? response["error"]["code"].get<int>() : 0;
}

TEST(LanguageServer, KeepsTheLifecycle) {
  enum TAction { kCall, kNotify, kRaw, kClose };
  struct Step {
    const char* label;
    TAction action;
    std::string method;  // or the raw bytes
    json params;
    int error;  // the response's error code, 0 for a result
  };
  struct Case {
    const char* label;
    std::vector<Step> steps;
    int exit_code;
  };
  const json init = {{"capabilities", json::object()}};
  const Step initialize = {"initialize", kCall, "initialize", init, 0};
  const Case cases[] = {
      {"shutdown, then exit",
       {initialize,
        {"initialized", kNotify, "initialized", json::object(), 0},
        {"shutdown", kCall, "shutdown", nullptr, 0},
        {"a request after shutdown", kCall, "textDocument/hover",
         json::object(), kInvalidRequest},
        {"exit", kNotify, "exit", nullptr, 0}},
       0},
      {"exit without shutdown",
       {initialize, {"exit", kNotify, "exit", nullptr, 0}},
       1},
      {"before initialize",
       {{"a request", kCall, "shutdown", nullptr, kServerNotInitialized},
        {"a notification is dropped", kNotify, "textDocument/didOpen",
         json::object(), 0},
        {"initialize with bad params", kCall, "initialize", json::array(),
         kInvalidParams},
        initialize,
        {"initialize again", kCall, "initialize", init, kInvalidRequest},
        {"exit", kNotify, "exit", nullptr, 0}},
       1},
      {"unknown methods",
       {initialize,
        {"unknown request", kCall, "tarnwick/nothing", nullptr,
         kMethodNotFound},
        {"unknown notification", kNotify, "tarnwick/nothing", nullptr, 0},
        {"a $/ request", kCall, "$/something", nullptr, kMethodNotFound},
        {"shutdown", kCall, "shutdown", nullptr, 0},
        {"exit", kNotify, "exit", nullptr, 0}},
       0},
      {"the input ends after shutdown",
       {initialize,
        {"shutdown", kCall, "shutdown", nullptr, 0},
        {"close", kClose, "", nullptr, 0}},
       0},
      {"the input ends without shutdown",
       {initialize, {"close", kClose, "", nullptr, 0}},
       1},
      {"the input ends inside a message",
       {initialize,
        {"half a message", kRaw, "Content-Length: 50\r\n\r\n{", nullptr, 0},
        {"close", kClose, "", nullptr, 0}},
       1},
  };
  for (const Case& c : cases) {
    TInProcessServer server;
    for (const Step& s : c.steps) {
      switch (s.action) {
        case kCall: {
          const json response = server.client->Call(s.method, s.params);
          ASSERT_FALSE(response.is_null()) << c.label << ": " << s.label;
          EXPECT_EQ(ErrorCode(response), s.error)
              << c.label << ": " << s.label << ": " << response.dump();
          break;
        }
        case kNotify:
          server.client->Notify(s.method, s.params);
          break;
        case kRaw:
          server.client->SendRaw(s.method);
          break;
        case kClose:
          server.client->CloseInput();
          break;
      }
    }
    EXPECT_EQ(server.ExitCode(), c.exit_code) << c.label;
  }
}

TEST(LanguageServer, AgreesOnThePositionEncoding) {
  struct Case {
    const char* label;
    json general;
    std::string want;
  };
  const Case cases[] = {
      {"nothing offered", json::object(), "utf-16"},
      {"UTF-8 offered", {{"positionEncodings", {"utf-32", "utf-8"}}}, "utf-8"},
      {"only UTF-32", {{"positionEncodings", {"utf-32"}}}, "utf-16"},
      {"not a list", {{"positionEncodings", "utf-8"}}, "utf-16"},
  };
  for (const Case& c : cases) {
    TInProcessServer server;
    const json response = server.client->Call(
        "initialize", {{"capabilities", {{"general", c.general}}}});
    EXPECT_EQ(response["result"]["capabilities"]["positionEncoding"], c.want)
        << c.label;
    server.client->Notify("exit", nullptr);
    EXPECT_EQ(server.ExitCode(), 1) << c.label;
  }
}

TEST(LanguageServer, AnswersMalformedInputAndGoesOn) {
  struct Case {
    const char* label;
    std::string bytes;
    int code;
    json id;
  };
  auto framed = [](const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  };
  const Case cases[] = {
      {"not JSON", framed("{nope"), kParseError, nullptr},
      {"no length", "Content-Type: x\r\n\r\n", kParseError, nullptr},
      {"not an object", framed("[1,2]"), kInvalidRequest, nullptr},
      {"a request with a bad method",
       framed(R"({"jsonrpc":"2.0","id":9,"method":1})"), kInvalidRequest, 9},
  };
  TInProcessServer server;
  for (const Case& c : cases) {
    const size_t before = server.client->Unrequested().size();
    server.client->SendRaw(c.bytes);
    json answer;
    if (c.id.is_null()) {
      ASSERT_TRUE(server.client->WaitFor([&] {
        return server.client->Unrequested().size() > before;
      })) << c.label;
      answer = server.client->Unrequested().back();
    } else {
      answer = server.client->Response(c.id.get<int>());
    }
    EXPECT_EQ(answer["error"]["code"], c.code) << c.label;
    EXPECT_EQ(answer["id"], c.id) << c.label;
  }
  // Still serving.
  EXPECT_EQ(ErrorCode(server.client->Call("initialize", json::object())), 0);
  server.client->Call("shutdown", nullptr);
  server.client->Notify("exit", nullptr);
  EXPECT_EQ(server.ExitCode(), 0);
}

// A server with one slow method that runs until it is cancelled, and one
// that answers at once.
TEST(LanguageServer, CancelsRunningAndQueuedRequests) {
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  TLspClient client(in[1], out[0]);
  std::promise<void> slow_started;
  auto server_run = std::async(std::launch::async, [&] {
    TMessageWriter writer(out[1]);
    TLanguageServer server(&writer);
    server.OnRequest("initialize",
                     [](const json&, const TCancelToken&) { return json{}; });
    server.OnRequest("test/slow", [&](const json&, const TCancelToken& cancel) {
      slow_started.set_value();
      for (;;) {
        cancel.Check();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return json{};
    });
    server.OnRequest("test/quick",
                     [](const json&, const TCancelToken&) { return json(7); });
    TMessagePump pump(
        in[0], &writer, [&](TIncoming m) { server.Receive(std::move(m)); },
        [&] { server.InputEnded(); });
    pump.Start();
    const int code = server.Run();
    pump.Stop();
    ::close(in[0]);
    ::close(out[1]);
    return code;
  });
  ASSERT_EQ(ErrorCode(client.Call("initialize", json::object())), 0);
  const int slow = client.Send("test/slow", nullptr);
  const int queued = client.Send("test/quick", nullptr);
  const int kept = client.Send("test/quick", nullptr);
  slow_started.get_future().wait();
  client.Notify("$/cancelRequest", {{"id", queued}});
  client.Notify("$/cancelRequest", {{"id", slow}});
  client.Notify("$/cancelRequest", {{"id", 12345}});  // nothing to cancel
  EXPECT_EQ(ErrorCode(client.Response(slow)), kRequestCancelled);
  EXPECT_EQ(ErrorCode(client.Response(queued)), kRequestCancelled);
  EXPECT_EQ(client.Response(kept)["result"], 7);
  client.Call("shutdown", nullptr);
  client.Notify("exit", nullptr);
  EXPECT_EQ(server_run.get(), 0);
}

}  // namespace
}  // namespace tarnwick

namespace tarnwick {
namespace {

// A walk in the background is out of date once the text changes: the
// notification cancels it as it arrives, not when its turn comes.
TEST(LanguageServer, AnEditCancelsTheRunningJob) {
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  TLspClient client(in[1], out[0]);
  std::promise<void> job_started;
  std::atomic<bool> job_cancelled{false};
  auto server_run = std::async(std::launch::async, [&] {
    TMessageWriter writer(out[1]);
    TLanguageServer server(&writer);
    server.OnRequest("initialize",
                     [](const json&, const TCancelToken&) { return json{}; });
    server.CancelJobsOn("test/edit");
    server.Post([&](const TCancelToken& cancel) {
      job_started.set_value();
      while (!cancel.IsCancelled())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      job_cancelled = true;
    });
    TMessagePump pump(
        in[0], &writer, [&](TIncoming m) { server.Receive(std::move(m)); },
        [&] { server.InputEnded(); });
    pump.Start();
    const int code = server.Run();
    pump.Stop();
    ::close(in[0]);
    ::close(out[1]);
    return code;
  });
  job_started.get_future().wait();
  client.Notify("test/other", nullptr);  // cancels nothing
  client.Notify("test/edit", nullptr);
  EXPECT_TRUE(client.Call("initialize", json::object()).contains("result"));
  EXPECT_TRUE(job_cancelled);
  client.Notify("exit", nullptr);
  EXPECT_EQ(server_run.get(), 1);
}

}  // namespace
}  // namespace tarnwick
