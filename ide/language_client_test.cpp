// The language client against a scripted server (testing/
// fake_language_server): the start-up handshake, answers, cancelling,
// the server's own requests, a server that writes garbage, crashes, never
// starts or is stopped.
#include "ide/language_client.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTest>
#include <optional>

#include "ide/testing/fake_server.h"

namespace tarnwick {
namespace {

constexpr int kWaitMs = 10000;

QJsonObject Answer(const QJsonValue& result, int delay = 0) {
  QJsonObject action{{"result", result}};
  if (delay > 0) action["delay"] = delay;
  return action;
}

// A client on the fake server, started; the test waits for it as it needs.
struct TClientRun {
  explicit TClientRun(const QJsonObject& on,
                      const QJsonObject& capabilities = {})
      : server(on, capabilities) {
    client.OnFailed = [this](const QString& reason) { failures << reason; };
    client.OnReady = [this] { ready = true; };
    client.Start(TFakeServer::Program(), server.Arguments(), server.Folder(),
                 QJsonObject{{"project", "/p/App.dpr"}});
  }
  bool WaitReady() {
    return QTest::qWaitFor([this] { return ready; }, kWaitMs);
  }

  TFakeServer server;
  TLanguageClient client;
  QStringList failures;
  bool ready = false;
};

TEST(LanguageClient, InitializesFirstThenSendsWhatWaitedInOrder) {
  TClientRun run(
      {}, QJsonObject{{"hoverProvider", true}, {"renameProvider", false}});
  // Sent before the server answered `initialize`: held until it has.
  run.client.Notify("textDocument/didOpen", QJsonObject{{"n", 1}});
  std::optional<TLspReply> reply;
  run.client.Request("textDocument/hover", QJsonObject{{"n", 2}},
                     [&](const TLspReply& r) { reply = r; });
  ASSERT_TRUE(run.WaitReady());
  ASSERT_TRUE(QTest::qWaitFor([&] { return reply.has_value(); }, kWaitMs));
  EXPECT_TRUE(reply->ok);
  EXPECT_TRUE(reply->result.isNull());
  EXPECT_EQ(run.server.Methods(),
            QStringList({"initialize", "initialized", "textDocument/didOpen",
                         "textDocument/hover"}));
  const QJsonObject initialize = run.server.Received().first();
  const QJsonObject params = initialize.value("params").toObject();
  EXPECT_EQ(params.value("initializationOptions").toObject(),
            QJsonObject({{"project", "/p/App.dpr"}}));
  EXPECT_EQ(params.value("capabilities")
                .toObject()
                .value("general")
                .toObject()
                .value("positionEncodings")
                .toArray(),
            QJsonArray({"utf-16"}));
  EXPECT_TRUE(run.client.Supports("hoverProvider"));
  EXPECT_FALSE(run.client.Supports("renameProvider"));
  EXPECT_FALSE(run.client.Supports("definitionProvider"));
  EXPECT_TRUE(run.failures.isEmpty());
}

TEST(LanguageClient, AnswersAndErrorsReachTheirOwnCallbacks) {
  TClientRun run(QJsonObject{
      {"slow", QJsonArray{Answer("late", 300)}},
      {"fast", QJsonArray{Answer(QJsonArray{1, 2})}},
      {"bad", QJsonArray{QJsonObject{
                  {"error", QJsonObject{{"code", -32602},
                                        {"message", "no such place"}}}}}},
  });
  QStringList order;
  TLspReply slow, fast, bad;
  run.client.Request("slow", {}, [&](const TLspReply& r) {
    slow = r;
    order << "slow";
  });
  run.client.Request("fast", {}, [&](const TLspReply& r) {
    fast = r;
    order << "fast";
  });
  run.client.Request("bad", {}, [&](const TLspReply& r) {
    bad = r;
    order << "bad";
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }, kWaitMs));
  EXPECT_EQ(order, QStringList({"fast", "bad", "slow"}));
  EXPECT_EQ(slow.result.toString(), "late");
  EXPECT_EQ(fast.result.toArray(), QJsonArray({1, 2}));
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.code, -32602);
  EXPECT_EQ(bad.error, "no such place");
}

TEST(LanguageClient, ACancelledRequestIsForgottenAndTheServerTold) {
  TClientRun run(QJsonObject{{"slow", QJsonArray{Answer("late", 5000)}}});
  ASSERT_TRUE(run.WaitReady());
  bool called = false;
  const int id =
      run.client.Request("slow", {}, [&](const TLspReply&) { called = true; });
  run.client.Cancel(id);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !run.server.Of("$/cancelRequest").isEmpty(); }, kWaitMs));
  EXPECT_EQ(run.server.Of("$/cancelRequest")
                .first()
                .value("params")
                .toObject()
                .value("id")
                .toInt(),
            id);
  // The server's "cancelled" answer goes nowhere.
  QTest::qWait(300);
  EXPECT_FALSE(called);
}

TEST(LanguageClient, AnswersTheServersOwnRequests) {
  const QJsonArray requests{
      QJsonObject{{"method", "window/workDoneProgress/create"},
                  {"params", QJsonObject{{"token", "t"}}}},
      QJsonObject{
          {"method", "workspace/configuration"},
          {"params", QJsonObject{{"items", QJsonArray{QJsonObject{
                                               {"section", "tarnwick"}}}}}}},
      QJsonObject{{"method", "workspace/applyEdit"},
                  {"params", QJsonObject{{"label", "x"}}}},
      QJsonObject{{"method", "something/unknown"}, {"params", QJsonObject()}},
  };
  TClientRun run(QJsonObject{
      {"initialized", QJsonArray{QJsonObject{{"request", requests}}}}});
  run.client.Configuration = [](const QString& section) {
    return QJsonValue(QJsonObject{{"asked", section}});
  };
  QString applied;
  run.client.OnServerRequest = [&](const QString& method, const QJsonValue&) {
    if (method != "workspace/applyEdit") {
      return TLspReply{false, {}, kLspMethodNotFound, "unknown"};
    }
    applied = method;
    return TLspReply{true, QJsonObject{{"applied", true}}, 0, {}};
  };
  ASSERT_TRUE(run.WaitReady());
  // The answers come back as messages without a method.
  auto answers = [&] {
    QList<QJsonObject> found;
    for (const QJsonObject& m : run.server.Received()) {
      if (!m.contains("method")) found << m;
    }
    return found;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers().size() == 4; }, kWaitMs));
  const QList<QJsonObject> got = answers();
  EXPECT_TRUE(got[0].value("result").isNull());
  EXPECT_EQ(got[1].value("result").toArray(),
            QJsonArray({QJsonObject{{"asked", "tarnwick"}}}));
  EXPECT_EQ(got[2].value("result").toObject().value("applied"), true);
  EXPECT_EQ(got[3].value("error").toObject().value("code").toInt(),
            kLspMethodNotFound);
  EXPECT_EQ(applied, "workspace/applyEdit");
}

TEST(LanguageClient, GarbageFromTheServerCostsOnlyWhatItSpoilt) {
  TClientRun run(QJsonObject{
      {"ask", QJsonArray{QJsonObject{{"raw",
                                      "Content-Length: x\r\n\r\nnot json\r\n"
                                      "Content-Length: 5\r\n\r\n[1,2]"},
                                     {"result", "fine"}}}}});
  QStringList errors;
  run.client.OnErrorLine = [&](const QString& line) { errors << line; };
  TLspReply reply;
  bool answered = false;
  run.client.Request("ask", {}, [&](const TLspReply& r) {
    reply = r;
    answered = true;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, kWaitMs));
  EXPECT_EQ(reply.result.toString(), "fine");
  EXPECT_EQ(errors.size(), 2) << errors.join('\n').toStdString();
  EXPECT_EQ(run.client.State(), TLanguageClient::TState::kRunning);
}

TEST(LanguageClient, AServerThatDiesIsReportedOnceAndAnswersNoMore) {
  TClientRun run(QJsonObject{
      {"slow", QJsonArray{Answer("late", 5000)}},
      {"die", QJsonArray{QJsonObject{{"exit", 3}}}},
  });
  ASSERT_TRUE(run.WaitReady());
  std::optional<TLspReply> waiting;
  run.client.Request("slow", {}, [&](const TLspReply& r) { waiting = r; });
  run.client.Notify("die", {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return waiting.has_value(); }, kWaitMs));
  EXPECT_EQ(waiting->code, kLspNotRunning);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !run.failures.isEmpty(); }, kWaitMs));
  EXPECT_EQ(run.failures,
            QStringList({"The language server ended with status 3."}));
  EXPECT_EQ(run.client.State(), TLanguageClient::TState::kFailed);
  // Later requests are answered at once, but never from inside Request.
  std::optional<TLspReply> later;
  run.client.Request("fast", {}, [&](const TLspReply& r) { later = r; });
  EXPECT_FALSE(later.has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return later.has_value(); }, kWaitMs));
  EXPECT_EQ(later->code, kLspNotRunning);
  QTest::qWait(100);
  EXPECT_EQ(run.failures.size(), 1);
}

TEST(LanguageClient, AProgramThatCannotStartIsReported) {
  TLanguageClient client;
  QStringList failures;
  client.OnFailed = [&](const QString& reason) { failures << reason; };
  client.Start("/no/such/tarnwick", {"lsp"}, QDir::tempPath(), {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.isEmpty(); }, kWaitMs));
  EXPECT_TRUE(failures.first().startsWith(
      "Cannot start the language server /no/such/tarnwick"))
      << failures.first().toStdString();
  EXPECT_FALSE(client.Usable());
}

TEST(LanguageClient, StoppingShutsDownThenExitsWithoutAFailure) {
  TClientRun run({});
  ASSERT_TRUE(run.WaitReady());
  run.client.Stop();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return run.client.State() == TLanguageClient::TState::kStopped; },
      kWaitMs));
  const QStringList methods = run.server.Methods();
  ASSERT_GE(methods.size(), 2);
  EXPECT_EQ(methods.mid(methods.size() - 2), QStringList({"shutdown", "exit"}));
  QTest::qWait(100);
  EXPECT_TRUE(run.failures.isEmpty());
}

TEST(LanguageClient, AServerThatIgnoresShutdownIsKilled) {
  TClientRun run(QJsonObject{{"shutdown", QJsonArray{Answer({}, 60000)}}});
  ASSERT_TRUE(run.WaitReady());
  QElapsedTimer timer;
  timer.start();
  run.client.Stop();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return run.client.State() == TLanguageClient::TState::kStopped; },
      kWaitMs));
  EXPECT_LT(timer.elapsed(), 8000);
  EXPECT_TRUE(run.failures.isEmpty());
}

}  // namespace
}  // namespace tarnwick
