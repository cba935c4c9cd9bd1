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

TAnswer Ask(const std::string& place, const TConsole& console) {
  std::fwrite(place.data(), 1, place.size(), console.err);
  for (;;) {
    std::fputs("Replace this occurrence? [y]es, [n]o, [a]ll, [q]uit: ",
               console.err);
    std::fflush(console.err);
    std::string answer;
    int c;
    while ((c = std::fgetc(console.in)) != EOF && c != '\n') answer += c;
    if (c == EOF && answer.empty()) {
      std::fputc('\n', console.err);
      return TAnswer::kQuit;  // the terminal's end of input
    }
    size_t word = answer.find_first_not_of(" \t\r");
    switch (word == std::string::npos ? 0 : std::tolower(answer[word])) {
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

}  // namespace tarnwick
