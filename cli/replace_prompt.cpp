#include "cli/replace_prompt.h"

#include <cctype>

namespace tarnwick {

std::string OccurrencePlace(const std::string& host_path, int64_t line,
                            int64_t column, std::string_view text) {
  std::string place = host_path + ':' + std::to_string(line) + ':' +
                      std::to_string(column) + ':';
  place.append(text);
  place += '\n';
  return place;
}

namespace {

// Shows `question` and reads one line: its first letter, lower case, or
// ' ' for a line without one; EOF at the end of input.
int ReadAnswer(const std::string& question, const TConsole& console) {
  std::fwrite(question.data(), 1, question.size(), console.err);
  std::fflush(console.err);
  std::string answer;
  int c;
  while ((c = std::fgetc(console.in)) != EOF && c != '\n') answer += c;
  if (c == EOF && answer.empty()) {
    std::fputc('\n', console.err);
    return EOF;  // the terminal's end of input
  }
  size_t word = answer.find_first_not_of(" \t\r");
  return word == std::string::npos ? ' ' : std::tolower(answer[word]);
}

}  // namespace

TAnswer Ask(const std::string& place, const TConsole& console) {
  std::fwrite(place.data(), 1, place.size(), console.err);
  for (;;) {
    switch (ReadAnswer("Replace this occurrence? [y]es, [n]o, [a]ll, [q]uit: ",
                       console)) {
      case EOF:
        return TAnswer::kQuit;
      case 'y':
        return TAnswer::kYes;
      case 'n':
        return TAnswer::kNo;
      case 'a':
        return TAnswer::kAll;
      case 'q':
        return TAnswer::kQuit;
    }
  }
}

bool AskYesNo(const std::string& question, const TConsole& console) {
  for (;;) {
    switch (ReadAnswer(question, console)) {
      case EOF:
      case 'n':
        return false;
      case 'y':
        return true;
    }
  }
}

}  // namespace tarnwick
