// Conditional compilation over one unit: reads the unit's file and the
// files it includes ({$I name}, {$INCLUDE name}) and hands out the tokens
// of the code that the compilers would compile, in order. Comments,
// directives and the text of inactive branches never come out; with
// macros on ({$MACRO ON}, -Sm) a macro's name comes out as the tokens of
// its body.
//
// For the Free Pascal targets the unit is read as fpc 3.2.2 reads it: the
// mode and mode switches ({$MODE}, {$MODESWITCH}) are the unit's state,
// whichever file sets them; a UTF-8 byte order mark starts a file without
// being part of it; a NUL byte is a blank and a Ctrl-Z (26) ends a file's
// text; a caret may start a character constant (^M). What fpc rejects is
// reported, and reading goes on as fpc would, or as near as is sound.
//
// A TPreprocessor lives for one unit. It starts from a copy of the global
// symbols, so a {$DEFINE} in the unit or its includes ends with it. Include
// chains are kept on a heap stack, so any depth is read without recursion.
// Faults go to the warning sink with the host path and line, and reading
// goes on after each.
#ifndef TARNWICK_PASCAL_PREPROCESSOR_H_
#define TARNWICK_PASCAL_PREPROCESSOR_H_

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "pascal/code_context.h"
#include "pascal/defines.h"
#include "pascal/dialect.h"
#include "pascal/lexer.h"
#include "platform/read_buffer.h"
#include "platform/warning_sink.h"

namespace tarnwick {

// One include directive of active code, as the preprocessor met it.
struct TIncludeDirective {
  std::string includer;  // the file holding the directive, as read
  int line = 0;
  // Byte offsets of the file name as written, in `includer`.
  size_t name_begin = 0;
  size_t name_end = 0;
  std::string name;   // as written, without quotes
  std::string found;  // the file it names, or "" when there is none
  bool operator==(const TIncludeDirective&) const = default;
};

// A text lent to a TPreprocessor, which reads it in place.
struct TBorrowedText {
  std::string_view text;
};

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
  // Reads the file as ReadFile does, with no copy where it can: into
  // `*storage`, or, for a text the source keeps anyway for longer than the
  // preprocessor lives, not at all: `*kept` is then that text. By default
  // ReadFile's string, handed to `*storage`.
  virtual bool ReadFileText(const std::string& path, TReadBuffer* storage,
                            std::optional<std::string_view>* kept);
  // The path to show the user for `path`.
  virtual std::string HostPath(const std::string& path) = 0;

  // The search-path directives of the Free Pascal targets, called only
  // where fpc 3.2.2 takes them: in the unit's global part (before the token
  // after `interface`, after a program's heading, or before a headless main
  // file's first token), in active code, in the unit's file or an include.
  // Elsewhere fpc ignores them with a warning, and so do we. `value` is
  // the directive's text after its name, blanks trimmed; `unit_file` is the
  // unit's own file, even when the directive stands in an include.
  //
  // {$UNITPATH value}: fpc splits the value at ";" (and ":" on Unix),
  // trims each part and drops quotes; a part may hold "*" wildcards and
  // $FPCVERSION-style macros; folders that do not exist are dropped. When
  // the value does not start with an absolute path, the unit file's folder
  // is put before the whole value, so only the first part is relative to
  // that folder and later relative parts to the current folder. The folders
  // are searched for the units this unit uses (not for units they use in
  // turn), after the current folder and the main file's folder, before the
  // -Fu paths of the command line and fpc.cfg.
  virtual void AddUnitPath(const std::string& /*unit_file*/,
                           std::string_view /*value*/) {}
  // {$INCLUDEPATH value}: split as above, every relative part taken from
  // the current folder (not the unit's). Searched for this unit's include
  // files after the including file's folder and the current folder, before
  // the -Fi paths.
  virtual void AddIncludePath(const std::string& /*unit_file*/,
                              std::string_view /*value*/) {}

  // What a reader that shows the source (a language server) wants to know
  // besides; nothing by default. Each include directive of active code in
  // a file (not in a macro's body), found or not, in the order met:
  virtual void Included(const TIncludeDirective& /*directive*/) {}
  // Each stretch [begin, end) of the file `path` that conditional
  // compilation skips, from the end of the directive that turned the code
  // off to the start of the one that turned it on again (or the file's
  // end).
  virtual void Skipped(const std::string& /*path*/, size_t /*begin*/,
                       size_t /*end*/) {}
};

class TPreprocessor {
 public:
  // How often one unit may read include files that it has read before;
  // its includes after that are skipped with a warning.
  static constexpr int kMaxRepeatedIncludes = 10000;

  // `path` names the unit's file for `includes`; `contents` is its text.
  TPreprocessor(std::string path, std::string contents, const TDefines& global,
                const TDialect& dialect, TIncludeSource* includes,
                TWarningSink warn);
  // The same for a text the caller keeps, unchanged, for as long as the
  // preprocessor lives: it is read where it is, with no copy.
  TPreprocessor(std::string path, TBorrowedText contents,
                const TDefines& global, const TDialect& dialect,
                TIncludeSource* includes, TWarningSink warn);
  // Virtual: a reader may keep what it reads through beside it.
  virtual ~TPreprocessor();
  TPreprocessor(const TPreprocessor&) = delete;
  TPreprocessor& operator=(const TPreprocessor&) = delete;

  // The next token of active code (identifier, number, string or symbol),
  // or one of kind kEnd once every file is read. Its text stays valid
  // until the file it came from is done (for a macro's token, until the
  // next call): copy what must be kept.
  TToken Next();

  // Reads the rest for its directives and faults only, skimming over the
  // code; NonCodeRanges is not complete afterwards, unless skimming is off.
  void ReadToEnd();

  // With `allowed` false, ReadToEnd and SkipToWord read every token as
  // Next does (slower), so that NonCodeRanges comes out whole from the one
  // pass that also reads the uses clauses.
  void AllowSkimming(bool allowed) { skim_allowed_ = allowed; }

  // Skims to the next active identifier `word` (any letter case) and
  // returns it, or a kEnd token. What lies before it is read for its
  // directives only.
  TToken SkipToWord(std::string_view word);

  // How many directives have been read so far: the reading state
  // (dialect()) changes only at one, so a caller that follows it need not
  // look again while this stays the same.
  uint64_t directives_read() const { return directives_read_; }

  // True when the last token came from the unit's own file (a macro's
  // token counts where its name stood).
  bool InUnitFile() const { return file_depth_ == 1; }

  // The file the last token came from (for a macro's token, the file where
  // its name stood), as `includes` names it; its offsets and lines are
  // the token's.
  const std::string& CurrentPath() const;
  // The same file's host path, and its text: the last token's offsets
  // index it (for a macro's token too, whose text is the body's).
  const std::string& CurrentHostPath() const;
  std::string_view CurrentFileText() const;
  // Which reading of a file that is: 0 for the unit's file, then 1, 2...
  // for each include in the order they were opened; an include read twice
  // has two numbers.
  int CurrentFile() const;

  // The unit file's text.
  std::string_view UnitText() const;

  // After Next gave kEnd: the byte ranges [begin, end) of the unit's own
  // file that are not code (comments, strings, directives, inactive
  // branches, a byte order mark), ascending and disjoint.
  std::vector<std::pair<size_t, size_t>> NonCodeRanges() const;

  // True when a condition compared a string that came from outside the
  // files ({$I %DATE%}, {$I %TIME%}, an environment variable): another
  // reading of the same files may take another branch.
  bool ComparedOutsideText() const { return compared_outside_text_; }

  const TDefines& defines() const { return defines_; }
  // The reading state as the directives read so far left it.
  const TDialect& dialect() const { return dialect_; }

 private:
  struct TFrame;
  // The frame of the file the last token's place is in.
  const TFrame& FileFrame() const;
  // The directives that change the reading; the conditionals first.
  enum class TDirective {
    kOther,
    kIf,
    kIfdef,
    kIfndef,
    kIfopt,
    kElse,
    kElseif,
    kEndif,
    kIfend,
    kIfc,
    kElsec,
    kElifc,
    kEndc,
    kDefine,
    kDefinec,
    kUndef,
    kUndefc,
    kI,
    kInclude,
    kMode,
    kModeswitch,
    kMacro,
    kPush,
    kPop,
    kZ1,
    kZ2,
    kZ4,
    kPackenum,
    kCodepage,
    kUnitpath,
    kIncludepath,
    kObjectpath,
    kLibrarypath,
    kWarn,
    kHints
  };
  // The directive named `upper` (upper case), or kOther.
  static TDirective DirectiveId(std::string_view upper);
  enum class TBranchKind { kIf, kIfdef, kElse };
  struct TBranch {
    bool parent_active;
    bool taken;
    bool active;
    int line;
    const std::string* host_path;  // in hosts_
    TBranchKind kind;
  };

  bool Active() const {
    return conditions_.empty() || conditions_.back().active;
  }
  // `line`: the including directive's, for a warning.
  // The file's text is `storage`'s, or, with `borrow`, `borrowed`.
  void PushFile(std::string path, TReadBuffer storage, bool borrow,
                std::string_view borrowed, int line);
  void PushMacro(const TToken& use, std::string body);
  void PopFrame();
  void Directive(const TToken& token);
  bool Conditional(TDirective id, std::string_view name,
                   std::string_view argument, const TToken& token);
  bool Evaluate(const std::string& name, std::string_view argument,
                const TToken& token);
  void Define(std::string_view argument, const TToken& token);
  void Switches(std::string_view name, std::string_view rest,
                const TToken& token);
  bool FpcDirective(TDirective id, std::string_view name, std::string_view raw,
                    const TToken& token);
  void Include(const TToken& token, std::string_view argument);
  void IncludeText(const TToken& token, std::string_view name);
  void SetActive(bool was_active, const TToken& token);
  void AddNonCode(size_t begin, size_t end);
  // Keeps a string constant's token for {$IF}; its value is made only
  // when a condition asks for it (LastString), as few ever do.
  void RememberString(std::string_view token) {
    last_string_token_.assign(token);
    last_string_utf8_ = utf8_;
    last_string_pending_ = true;
  }
  void LastString();
  int LineOf(const TToken& token) const;
  void Warn(int line, const std::string& text);
  void DrainIssues();

  TDefines defines_;
  TDialect dialect_;
  TIncludeSource* includes_;
  TWarningSink warn_;
  // The host path of each file read, for its frames and its conditionals'
  // warnings: one copy a reading. A deque keeps each where it is.
  std::deque<std::string> hosts_;
  std::vector<std::unique_ptr<TFrame>> frames_;
  int file_depth_ = 0;    // frames that are files, not macro bodies
  int files_opened_ = 0;  // readings of files so far
  uint64_t directives_read_ = 0;
  int macro_depth_ = 0;  // frames that are macro bodies
  int expansions_ = 0;   // since the last macro named in a file
  std::vector<TBranch> conditions_;
  std::unordered_set<std::string> open_files_;  // upper case, on the stack
  std::unordered_set<std::string> read_files_;  // upper case, ever included
  int repeated_includes_ = 0;                   // reads of files in read_files_
  std::vector<std::pair<size_t, size_t>> non_code_;
  size_t unit_pos_ = 0;        // end of the last unit-file token read
  size_t inactive_begin_ = 0;  // where the unit file's skipped text began
  // Where the skipped text began for TIncludeSource::Skipped: the file
  // (its frame's depth) and the offset in it.
  size_t skipped_frame_ = 0;
  size_t skipped_from_ = 0;
  bool done_ = false;
  bool skim_allowed_ = true;
  bool skim_ = false;           // ReadToEnd: code is not wanted any more
  std::string_view skim_word_;  // SkipToWord's word, while it runs

  TCodeContext context_;
  bool mode_seen_ = false;  // fpc takes one {$MODE} per unit
  bool utf8_ = false;       // the unit's source code page is UTF-8
  // {$PUSH}: the switches, message states and hints.
  struct TPushed {
    std::map<char, bool> switches;
    std::map<int, bool> messages;
    bool hints = true;
  };
  std::vector<TPushed> pushed_switches_;
  // fpc's {$IF} reads a quoted string as the last string constant of the
  // code before it; unknown once skimmed code may have held one.
  std::string last_string_;
  bool last_string_known_ = true;
  // The token of the last one, not yet made into last_string_, and whether
  // the source was UTF-8 where it stood.
  std::string last_string_token_;
  bool last_string_utf8_ = false;
  bool last_string_pending_ = false;
  bool last_string_outside_ = false;  // it came from outside the files
  bool compared_outside_text_ = false;
};

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_PREPROCESSOR_H_
