// Conditional compilation over one unit: reads the unit's file and the
// files it includes ({$I name}, {$INCLUDE name}) and hands out the tokens
// of the code that the compilers would compile, in order. Comments,
// directives and the text of inactive branches never come out.
//
// A TPreprocessor lives for one unit. It starts from a copy of the global
// symbols, so a {$DEFINE} in the unit or its includes ends with it. Include
// chains are kept on a heap stack, so any depth is read without recursion.
// Faults go to the warning sink with the host path and line, and reading
// goes on after each. A NUL byte ends a file's text, as it does for the
// add-in's reader: binary files give no tokens past their first NUL.
#ifndef TARNWICK_PASCAL_PREPROCESSOR_H_
#define TARNWICK_PASCAL_PREPROCESSOR_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "pascal/defines.h"
#include "pascal/lexer.h"
#include "platform/warning_sink.h"

namespace tarnwick {

// Where included files come from.
class TIncludeSource {
 public:
  virtual ~TIncludeSource() = default;
  // The file that `name` (as written in the directive) names when included
  // from the file `includer`, or "" when there is none.
  virtual std::string FindInclude(const std::string& includer,
                                  std::string_view name) = 0;
  // Reads the file; false when it cannot be read.
  virtual bool ReadFile(const std::string& path, std::string* contents) = 0;
  // The path to show the user for `path`.
  virtual std::string HostPath(const std::string& path) = 0;
};

// How a target's compiler reads sources before any directive.
struct TDialect {
  bool nested_comments = false;   // Free Pascal's default mode nests "{ }"
  bool free_pascal = false;       // {$MODE} may change the nesting
  std::map<char, bool> switches;  // default state of {$X+} switches
};

class TPreprocessor {
 public:
  // `path` names the unit's file for `includes`; `contents` is its text.
  TPreprocessor(std::string path, std::string contents, const TDefines& global,
                const TDialect& dialect, TIncludeSource* includes,
                TWarningSink warn);
  ~TPreprocessor();
  TPreprocessor(const TPreprocessor&) = delete;
  TPreprocessor& operator=(const TPreprocessor&) = delete;

  // The next token of active code (identifier, number, string or symbol),
  // or one of kind kEnd once every file is read. Its text stays valid
  // until the file it came from is done: copy what must be kept.
  TToken Next();

  // Reads the rest for its directives and faults only, skimming over the
  // code; NonCodeRanges is not complete afterwards.
  void ReadToEnd();

  // Skims to the next active identifier `word` (any letter case) and
  // returns it, or a kEnd token. What lies before it is read for its
  // directives only.
  TToken SkipToWord(std::string_view word);

  // True when the last token came from the unit's own file.
  bool InUnitFile() const { return frames_.size() == 1; }

  // The file the last token came from (the unit's file or an include), as
  // the include source named it, and its host path.
  const std::string& CurrentPath() const;
  const std::string& CurrentHostPath() const;
  // Which reading of a file the last token came from: 0 for the unit's
  // file, then 1, 2... for each include in the order they were opened. An
  // include read twice has two numbers.
  int CurrentFile() const;

  // The language mode the last {$MODE} in active code chose, upper case
  // ("OBJFPC", "DELPHI"...), or "" before any.
  const std::string& Mode() const { return mode_; }

  // The unit file's text.
  std::string_view UnitText() const;

  // After Next gave kEnd: the byte ranges [begin, end) of the unit's own
  // file that are not code (comments, strings, directives, inactive
  // branches), ascending and disjoint.
  std::vector<std::pair<size_t, size_t>> NonCodeRanges() const;

  const TDefines& defines() const { return defines_; }

 private:
  struct TFrame;
  struct TBranch {
    bool parent_active;
    bool taken;
    bool active;
    int line;
    std::string host_path;
  };

  bool Active() const {
    return conditions_.empty() || conditions_.back().active;
  }
  void Directive(const TToken& token);
  void Include(const TToken& token, std::string_view argument);
  void SetActive(bool was_active, const TToken& token);
  void AddNonCode(size_t begin, size_t end);
  void Warn(int line, const std::string& text);
  void DrainIssues();

  TDefines defines_;
  TDialect dialect_;
  TIncludeSource* includes_;
  TWarningSink warn_;
  std::vector<std::unique_ptr<TFrame>> frames_;
  std::vector<TBranch> conditions_;
  std::unordered_set<std::string> open_files_;  // upper case, on the stack
  std::vector<std::pair<size_t, size_t>> non_code_;
  size_t unit_pos_ = 0;        // end of the last unit-file token read
  size_t inactive_begin_ = 0;  // where the unit file's skipped text began
  bool done_ = false;
  int files_opened_ = 0;
  std::string mode_;
  bool skim_ = false;           // ReadToEnd: code is not wanted any more
  std::string_view skim_word_;  // SkipToWord's word, while it runs
};

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_PREPROCESSOR_H_
