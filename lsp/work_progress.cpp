#include "lsp/work_progress.h"

#include <atomic>

namespace tarnwick {

namespace {

constexpr auto kReportEvery = std::chrono::milliseconds(100);
constexpr auto kShowAfter = std::chrono::milliseconds(500);

std::string NextToken() {
  static std::atomic<int> serial{0};
  return "tarnwick-progress-" + std::to_string(++serial);
}

}  // namespace

TWorkProgress::TWorkProgress(TLanguageServer& server, bool supported,
                             bool at_once, const std::string& title,
                             const TCancelToken& cancel)
    : server_(server),
      supported_(supported),
      title_(title),
      cancel_(cancel),
      started_(std::chrono::steady_clock::now()) {
  if (at_once) Begin();
}

TWorkProgress::~TWorkProgress() { End(); }

void TWorkProgress::Begin() {
  if (begun_ || !supported_) return;
  begun_ = true;
  const json token = NextToken();
  if (!server_.CallClient("window/workDoneProgress/create", {{"token", token}},
                          cancel_)) {
    return;
  }
  token_ = token;
  Send({{"kind", "begin"}, {"title", title_}, {"percentage", 0}});
  last_report_ = std::chrono::steady_clock::time_point();
}

void TWorkProgress::Units(size_t read, size_t known) {
  const auto now = std::chrono::steady_clock::now();
  if (!begun_ && now - started_ >= kShowAfter) Begin();
  if (token_.is_null() || ended_) return;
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
