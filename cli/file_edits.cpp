#include "cli/file_edits.h"

#include <algorithm>
#include <cstring>

namespace tarnwick {

namespace {

constexpr size_t kContext = 3;

// The lines of `text` (each with its LF, the last one perhaps without).
std::vector<std::string_view> SplitAfterLf(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    const void* lf =
        std::memchr(text.data() + start, '\n', text.size() - start);
    size_t end =
        lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) + 1
           : text.size();
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

void AppendLine(std::string& out, char mark, std::string_view line) {
  out += mark;
  out += line;
  if (line.empty() || line.back() != '\n')
    out += "\n\\ No newline at end of file\n";
}

// "-START,COUNT" as diff writes it: no count when it is 1, and the line
// before when there are none.
std::string Range(char mark, size_t start, size_t count) {
  std::string text(1, mark);
  text += std::to_string(count == 0 ? start - 1 : start);
  if (count != 1) text += "," + std::to_string(count);
  return text;
}

// One old line that holds edits, and what it becomes.
struct TChangedLine {
  size_t index;  // 0-based line of the old text
  std::vector<std::string_view> new_lines;
  std::string new_text;  // owns what new_lines point into
};

}  // namespace

std::string ApplyEdits(std::string_view original, const TEditSet& edits) {
  std::string result;
  result.reserve(original.size() +
                 edits.offsets.size() * edits.replacement.size());
  size_t done = 0;
  for (size_t offset : edits.offsets) {
    if (offset < done || offset + edits.find_size > original.size()) continue;
    result.append(original.substr(done, offset - done));
    result += edits.replacement;
    done = offset + edits.find_size;
  }
  result.append(original.substr(done));
  return result;
}

std::string UnifiedDiff(const std::string& path, std::string_view original,
                        const TEditSet& edits) {
  std::vector<std::string_view> lines = SplitAfterLf(original);
  // Group the edits by line, walking lines and edits together.
  std::vector<TChangedLine> changed;
  size_t line = 0, line_start = 0;
  for (size_t k = 0; k < edits.offsets.size();) {
    size_t offset = edits.offsets[k];
    while (line < lines.size() && offset >= line_start + lines[line].size()) {
      line_start += lines[line].size();
      ++line;
    }
    if (line == lines.size()) break;
    TEditSet in_line{{}, edits.find_size, edits.replacement};
    for (; k < edits.offsets.size() &&
           edits.offsets[k] < line_start + lines[line].size();
         ++k) {
      in_line.offsets.push_back(edits.offsets[k] - line_start);
    }
    TChangedLine change{line, {}, ApplyEdits(lines[line], in_line)};
    if (change.new_text == lines[line]) continue;
    changed.push_back(std::move(change));
  }
  for (TChangedLine& change : changed)
    change.new_lines = SplitAfterLf(change.new_text);
  if (changed.empty()) return "";

  std::string out = "--- " + path + "\n+++ " + path + "\n";
  long delta = 0;  // new line numbers run ahead of old ones by this
  for (size_t first = 0; first < changed.size();) {
    // A hunk takes every change whose context touches the last one's.
    size_t last = first;
    while (last + 1 < changed.size() &&
           changed[last + 1].index - changed[last].index - 1 <= 2 * kContext) {
      ++last;
    }
    size_t begin =
        changed[first].index >= kContext ? changed[first].index - kContext : 0;
    size_t end = std::min(lines.size(), changed[last].index + 1 + kContext);
    long new_count = static_cast<long>(end - begin);
    for (size_t c = first; c <= last; ++c)
      new_count += static_cast<long>(changed[c].new_lines.size()) - 1;

    std::string body;
    size_t c = first;
    for (size_t i = begin; i < end;) {
      if (c > last || changed[c].index != i) {
        AppendLine(body, ' ', lines[i++]);
        continue;
      }
      // A run of adjacent changed lines: all old lines, then all new ones.
      size_t run_end = c;
      while (run_end + 1 <= last &&
             changed[run_end + 1].index == changed[run_end].index + 1) {
        ++run_end;
      }
      for (size_t r = c; r <= run_end; ++r)
        AppendLine(body, '-', lines[changed[r].index]);
      for (size_t r = c; r <= run_end; ++r) {
        for (std::string_view new_line : changed[r].new_lines)
          AppendLine(body, '+', new_line);
      }
      i = changed[run_end].index + 1;
      c = run_end + 1;
    }
    size_t old_start = begin + 1;
    size_t new_start =
        static_cast<size_t>(static_cast<long>(begin) + delta) + 1;
    out += "@@ " + Range('-', old_start, end - begin) + " " +
           Range('+', new_start, static_cast<size_t>(new_count)) + " @@\n";
    out += body;
    delta += new_count - static_cast<long>(end - begin);
    first = last + 1;
  }
  return out;
}

}  // namespace tarnwick
