#include "lsp/work_progress.h"

#include <atomic>

namespace tarnwick {

namespace {

constexpr auto kReportEvery = std::chrono::milliseconds(100);

std::string NextToken() {
  static std::atomic<int> serial{0};
  return "tarnwick-progress-" + std::to_string(++serial);
}

}  // namespace

TWorkProgress::TWorkProgress(TLanguageServer& server, bool supported,
                             const std::string& title,
                             const TCancelToken& cancel)
    : server_(server) {
  if (!supported) return;
  const json token = NextToken();
  if (!server_.CallClient("window/workDoneProgress/create", {{"token", token}},
                          cancel)) {
    return;
  }
  token_ = token;
  Send({{"kind", "begin"}, {"title", title}, {"percentage", 0}});
  last_report_ = std::chrono::steady_clock::now();
}

TWorkProgress::~TWorkProgress() { End(); }

void TWorkProgress::Units(size_t read, size_t known) {
  if (token_.is_null() || ended_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_report_ < kReportEvery && read != known) return;
  last_report_ = now;
  const size_t percentage = known == 0 ? 0 : read * 100 / known;
  Send({{"kind", "report"},
        {"message", "Indexing " + std::to_string(read) + "/" +
                        std::to_string(known) + " units"},
        {"percentage", percentage}});
}

void TWorkProgress::End(const std::string& message) {
  if (token_.is_null() || ended_) return;
  ended_ = true;
  json value = {{"kind", "end"}};
  if (!message.empty()) value["message"] = message;
  Send(std::move(value));
}

void TWorkProgress::Send(json value) {
  server_.Notify("$/progress",
                 {{"token", token_}, {"value", std::move(value)}});
}

}  // namespace tarnwick
