// Shows a walk's progress on a terminal: the number of units found so far
// and the unit last finished, on one line that is rewritten in place.
// Writes nothing when the stream is not a terminal.
#ifndef TARNWICK_CLI_TERMINAL_PROGRESS_H_
#define TARNWICK_CLI_TERMINAL_PROGRESS_H_

#include <chrono>
#include <cstdio>

#include "platform/progress.h"
#include "platform/string_list.h"

namespace tarnwick {

class TTerminalProgress : public TStatusBar {
 public:
  // `found` is the list being filled; both must outlive this object.
  TTerminalProgress(FILE* stream, const TStrings& found);
  ~TTerminalProgress() override;

  void SetPanelText(int index, const std::string& text) override;

 private:
  FILE* stream_;
  const TStrings& found_;
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_;  // the epoch: show the first
};

}  // namespace tarnwick

#endif  // TARNWICK_CLI_TERMINAL_PROGRESS_H_
