#include "lsp/server.h"

namespace tarnwick {

namespace {

constexpr auto kClientAnswerTimeout = std::chrono::seconds(10);

std::string Key(const json& id) { return id.dump(); }

}  // namespace

void TLanguageServer::OnRequest(const std::string& method,
                                TRequestHandler handler) {
  requests_[method] = std::move(handler);
}

void TLanguageServer::OnNotification(const std::string& method,
                                     TNotificationHandler handler) {
  notifications_[method] = std::move(handler);
}

void TLanguageServer::Push(TWork work) {
  queue_.push_back(std::move(work));
  changed_.notify_all();
}

void TLanguageServer::Receive(TIncoming message) {
  std::lock_guard<std::mutex> lock(mutex_);
  switch (message.kind) {
    case TIncoming::TKind::kResponse: {
      auto it = answers_.find(Key(message.id));
      if (it == answers_.end() || it->second.has_value()) return;
      it->second = message.error.is_null() ? std::optional<json>(message.result)
                                           : std::optional<json>(nullptr);
      if (!message.error.is_null()) failed_calls_.insert(it->first);
      changed_.notify_all();
      return;
    }
    case TIncoming::TKind::kRequest: {
      TWork work;
      running_[Key(message.id)] = work.token;
      work.message = std::move(message);
      Push(std::move(work));
      return;
    }
    case TIncoming::TKind::kNotification: {
      if (message.method == "$/cancelRequest") {
        if (!message.params.is_object()) return;
        auto id = message.params.find("id");
        if (id == message.params.end()) return;
        auto it = running_.find(Key(*id));
        if (it != running_.end()) it->second.Cancel();
        changed_.notify_all();
        return;
      }
      if (message.method == "exit") {
        // Nothing still running is wanted any more.
        for (auto& [id, token] : running_) token.Cancel();
        jobs_.Cancel();
      } else if (cancels_jobs_.count(message.method) != 0) {
        jobs_.Cancel();
        jobs_ = TCancelToken();
      }
      TWork work;
      work.message = std::move(message);
      Push(std::move(work));
      return;
    }
    case TIncoming::TKind::kInvalid:
      return;
  }
}

void TLanguageServer::InputEnded() {
  std::lock_guard<std::mutex> lock(mutex_);
  input_ended_ = true;
  for (auto& [id, token] : running_) token.Cancel();
  jobs_.Cancel();
  TWork work;
  work.input_ended = true;
  Push(std::move(work));
}

int TLanguageServer::Run() {
  for (;;) {
    TWork work;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !queue_.empty(); });
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    if (work.input_ended || writer_->Broken()) return shut_down_ ? 0 : 1;
    if (work.job) {
      try {
        work.token.Check();
        work.job(work.token);
      } catch (const TCancelled&) {
      } catch (const std::exception& e) {
        Log(1, e.what());
      }
      continue;
    }
    if (work.message.kind == TIncoming::TKind::kNotification &&
        work.message.method == "exit") {
      return shut_down_ ? 0 : 1;
    }
    Dispatch(work);
  }
}

void TLanguageServer::Dispatch(TWork& work) {
  const TIncoming& m = work.message;
  if (m.kind == TIncoming::TKind::kRequest) {
    if (!initialized_ && m.method != "initialize") {
      writer_->Send(ErrorMessage(m.id, kServerNotInitialized,
                                 "the server is not initialized yet"));
    } else if (initialized_ && m.method == "initialize") {
      writer_->Send(ErrorMessage(m.id, kInvalidRequest,
                                 "the server is initialized already"));
    } else if (shut_down_) {
      writer_->Send(
          ErrorMessage(m.id, kInvalidRequest, "the server is shut down"));
    } else if (m.method == "shutdown") {
      shut_down_ = true;
      CancelJobs();
      writer_->Send(ResultMessage(m.id, nullptr));
    } else {
      Answer(m, work.token);
    }
    Forget(m.id);
    return;
  }
  if (!initialized_ || shut_down_) return;
  auto it = notifications_.find(m.method);
  if (it == notifications_.end()) return;
  try {
    it->second(m.params);
  } catch (const TCancelled&) {
  } catch (const std::exception& e) {
    Log(1, m.method + ": " + e.what());
  }
}

void TLanguageServer::Answer(const TIncoming& request,
                             const TCancelToken& token) {
  auto reply_error = [&](int code, const std::string& text) {
    writer_->Send(ErrorMessage(request.id, code, text));
  };
  if (token.IsCancelled()) {
    reply_error(kRequestCancelled, "the request was cancelled");
    return;
  }
  auto it = requests_.find(request.method);
  if (it == requests_.end()) {
    reply_error(kMethodNotFound, "unknown method: " + request.method);
    return;
  }
  try {
    json result = it->second(request.params, token);
    if (request.method == "initialize") initialized_ = true;
    writer_->Send(ResultMessage(request.id, std::move(result)));
  } catch (const TCancelled&) {
    reply_error(kRequestCancelled, "the request was cancelled");
  } catch (const TRpcFailure& e) {
    reply_error(e.code, e.what());
  } catch (const json::exception& e) {
    reply_error(kInvalidParams, e.what());
  } catch (const std::exception& e) {
    reply_error(kInternalError, e.what());
  }
}

void TLanguageServer::Forget(const json& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  running_.erase(Key(id));
}

void TLanguageServer::Notify(const std::string& method, json params) {
  writer_->Send(NotificationMessage(method, std::move(params)));
}

void TLanguageServer::Log(int type, const std::string& text) {
  Notify("window/logMessage", {{"type", type}, {"message", text}});
}

void TLanguageServer::Post(std::function<void(const TCancelToken&)> job) {
  std::lock_guard<std::mutex> lock(mutex_);
  TWork work;
  work.job = std::move(job);
  work.token = jobs_;
  Push(std::move(work));
}

void TLanguageServer::CancelJobs() {
  std::lock_guard<std::mutex> lock(mutex_);
  jobs_.Cancel();
  jobs_ = TCancelToken();
}

std::optional<json> TLanguageServer::CallClient(const std::string& method,
                                                json params,
                                                const TCancelToken& cancel) {
  const json id = "tarnwick-" + std::to_string(next_call_++);
  const std::string key = Key(id);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[key];
  }
  if (!writer_->Send(RequestMessage(id, method, std::move(params)))) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.erase(key);
    return std::nullopt;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // A client that never answers must not stop the server for good.
  changed_.wait_for(lock, kClientAnswerTimeout, [&] {
    return answers_[key].has_value() || input_ended_ || cancel.IsCancelled();
  });
  std::optional<json> answer = std::move(answers_[key]);
  answers_.erase(key);
  const bool failed = failed_calls_.erase(key) != 0;
  if (failed) return std::nullopt;
  return answer;
}

}  // namespace tarnwick
