#include "pascal/preprocessor.h"

#include <algorithm>

#include "pascal/modes.h"
#include "pascal/preprocessor_frame.h"

namespace tarnwick {

namespace {

// fpc expands a macro inside a macro this deep, then warns; a macro whose
// body ends in its own name would otherwise never end.
constexpr int kMaxMacroDepth = 16;
// A macro whose body names macros that name it again (A:=A A) grows as
// a power of its uses; one macro of the text may expand into this many
// bodies at most, far beyond what real code asks for.
constexpr int kMaxExpansions = 1000;

}  // namespace

TPreprocessor::TPreprocessor(std::string path, std::string contents,
                             const TDefines& global, const TDialect& dialect,
                             TIncludeSource* includes, TWarningSink warn)
    : defines_(global),
      dialect_(dialect),
      includes_(includes),
      warn_(std::move(warn)) {
  TReadBuffer storage;
  storage.Adopt(std::move(contents));
  PushFile(std::move(path), std::move(storage), false, {}, 0);
}

TPreprocessor::TPreprocessor(std::string path, TBorrowedText contents,
                             const TDefines& global, const TDialect& dialect,
                             TIncludeSource* includes, TWarningSink warn)
    : defines_(global),
      dialect_(dialect),
      includes_(includes),
      warn_(std::move(warn)) {
  PushFile(std::move(path), TReadBuffer(), true, contents.text, 0);
}

bool TIncludeSource::ReadFileText(const std::string& path, TReadBuffer* storage,
                                  std::optional<std::string_view>* kept) {
  kept->reset();
  std::string contents;
  if (!ReadFile(path, &contents)) return false;
  storage->Adopt(std::move(contents));
  return true;
}

TPreprocessor::~TPreprocessor() = default;

void TPreprocessor::PushFile(std::string path, TReadBuffer storage, bool borrow,
                             std::string_view borrowed, int line) {
  const std::string_view contents = borrow ? borrowed : storage.text();
  if (file_depth_ > 0 && dialect_.free_pascal && !utf8_ &&
      !context_.InGlobalPart() && contents.substr(0, 3) == "\xEF\xBB\xBF") {
    Warn(line,
         "include file starts with a UTF-8 byte order mark but the unit is "
         "not UTF-8: fpc 3.2.2 stops here");
  }
  hosts_.push_back(includes_->HostPath(path));
  open_files_.insert(UpperAscii(path));
  // fpc reads a file only up to a Ctrl-Z, an end-of-file mark of old.
  frames_.push_back(std::make_unique<TFrame>(std::move(path), &hosts_.back(),
                                             std::move(storage), borrow,
                                             borrowed, dialect_.free_pascal));
  ++file_depth_;
  frames_.back()->serial = files_opened_++;
  TLexer& lexer = frames_.back()->lexer;
  lexer.SetNestedComments(dialect_.nested_comments);
  if (!lexer.SkipByteOrderMark()) return;
  if (file_depth_ == 1) AddNonCode(0, 3);
  utf8_ = true;  // the mark switches fpc to UTF-8
}

void TPreprocessor::PushMacro(const TToken& use, std::string body) {
  const TFrame& below = *frames_.back();
  TReadBuffer storage;
  storage.Adopt(std::move(body));
  frames_.push_back(std::make_unique<TFrame>(below.path, &below.host_path,
                                             std::move(storage), false,
                                             std::string_view(), false));
  TFrame& frame = *frames_.back();
  frame.macro = true;
  frame.use_begin = use.begin;
  frame.use_end = use.end;
  frame.use_line = use.line;
  frame.lexer.SetNestedComments(dialect_.nested_comments);
  ++macro_depth_;
}

void TPreprocessor::PopFrame() {
  if (frames_.back()->macro) {
    --macro_depth_;
  } else {
    open_files_.erase(UpperAscii(frames_.back()->path));
    --file_depth_;
  }
  frames_.pop_back();
  // The mode is the unit's: an include may have changed the nesting.
  frames_.back()->lexer.SetNestedComments(dialect_.nested_comments);
}

const std::string& TPreprocessor::CurrentPath() const {
  return frames_.back()->path;
}

const TPreprocessor::TFrame& TPreprocessor::FileFrame() const {
  size_t i = frames_.size() - 1;
  while (i > 0 && frames_[i]->macro) --i;
  return *frames_[i];
}

const std::string& TPreprocessor::CurrentHostPath() const {
  return FileFrame().host_path;
}

std::string_view TPreprocessor::CurrentFileText() const {
  return FileFrame().contents;
}

int TPreprocessor::CurrentFile() const { return FileFrame().serial; }

std::string_view TPreprocessor::UnitText() const {
  return frames_.front()->contents;
}

int TPreprocessor::LineOf(const TToken& token) const {
  const TFrame& frame = *frames_.back();
  return frame.macro ? frame.use_line : token.line;
}

void TPreprocessor::Warn(int line, const std::string& text) {
  if (frames_.back()->macro) line = frames_.back()->use_line;
  if (warn_) warn_(frames_.back()->host_path, line, text);
}

void TPreprocessor::DrainIssues() {
  auto& issues = frames_.back()->lexer.Issues();
  if (issues.empty()) return;
  for (const TLexer::TIssue& issue : issues) Warn(issue.line, issue.text);
  issues.clear();
}

void TPreprocessor::AddNonCode(size_t begin, size_t end) {
  if (begin >= end) return;
  if (!non_code_.empty() && non_code_.back().second >= begin) {
    non_code_.back().second = std::max(non_code_.back().second, end);
  } else {
    non_code_.emplace_back(begin, end);
  }
}

std::vector<std::pair<size_t, size_t>> TPreprocessor::NonCodeRanges() const {
  return non_code_;
}

void TPreprocessor::LastString() {
  if (!last_string_pending_) return;
  last_string_pending_ = false;
  // fpc's cstringpattern: the constant's characters. Text fpc keeps as a
  // wide string (a character above 255, or UTF-8 source with a byte above
  // 127) leaves it undefined.
  const std::string_view token = last_string_token_;
  std::string value;
  bool wide = false;
  size_t i = 0;
  while (i < token.size()) {
    const char c = token[i];
    if (c == '\'') {
      for (++i; i < token.size(); ++i) {
        if (token[i] == '\'') {
          if (i + 1 < token.size() && token[i + 1] == '\'') {
            value += '\'';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        if (last_string_utf8_ && static_cast<unsigned char>(token[i]) >= 0x80)
          wide = true;
        value += token[i];
      }
    } else if (c == '#') {
      ++i;
      unsigned base = 10;
      if (i < token.size() && token[i] == '$')
        base = 16, ++i;
      else if (i < token.size() && token[i] == '&')
        base = 8, ++i;
      else if (i < token.size() && token[i] == '%')
        base = 2, ++i;
      uint64_t code = 0;
      for (; i < token.size(); ++i) {
        const char d = token[i];
        unsigned digit = 99;
        if (d >= '0' && d <= '9') digit = static_cast<unsigned>(d - '0');
        if (d >= 'a' && d <= 'f') digit = static_cast<unsigned>(d - 'a' + 10);
        if (d >= 'A' && d <= 'F') digit = static_cast<unsigned>(d - 'A' + 10);
        if (digit >= base) break;
        if (code < 0x110000) code = code * base + digit;
      }
      if (code > 255) wide = true;
      value += static_cast<char>(code & 0xFF);
    } else if (c == '^' && i + 1 < token.size()) {
      unsigned char ch = static_cast<unsigned char>(token[i + 1]);
      if (ch >= 'a' && ch <= 'z') ch = static_cast<unsigned char>(ch - 32);
      value += static_cast<char>(ch < 64 ? ch + 64 : ch - 64);
      i += 2;
    } else {
      ++i;
    }
  }
  last_string_known_ = !wide;
  last_string_ = std::move(value);
}

TToken TPreprocessor::Next() {
  while (!done_) {
    TFrame& frame = *frames_.back();
    const bool active = Active();
    const bool skim_code = skim_allowed_ && (skim_ || !skim_word_.empty());
    const bool skim = skim_code || !active;
    frame.lexer.SetQuiet(!active);
    frame.lexer.SetSkim(skim);
    frame.lexer.SetSkimWord(active && skim_code ? skim_word_
                                                : std::string_view());
    frame.lexer.SetCaretStrings(active, dialect_.modeswitches);
    // A skimming lexer never starts a token at a caret: no need to ask.
    frame.lexer.SetCaretChar(!skim && context_.CaretIsChar());
    if (skim && active) {
      // Skimmed code is not followed token by token.
      last_string_known_ = false;
      last_string_pending_ = false;
      context_.EndGlobalPart();
    }
    TToken token = frame.lexer.Next();
    if (!frame.lexer.Issues().empty()) DrainIssues();
    const bool in_unit = frames_.size() == 1;
    if (token.kind == TTokenKind::kEnd) {
      if (!Active() && skipped_frame_ == frames_.size()) {
        includes_->Skipped(frame.path, skipped_from_, token.end);
        // The skipping goes on in the file below, after the directive
        // that included this one.
        skipped_frame_ = frames_.size() - 1;
        skipped_from_ = frame.directive_end;
      }
      if (in_unit) {
        if (!Active()) AddNonCode(inactive_begin_, token.end);
        // Past a Ctrl-Z the text is not read.
        AddNonCode(token.end, frames_.front()->contents.size());
        for (const TBranch& c : conditions_) {
          if (warn_) warn_(*c.host_path, c.line, "$IF without $ENDIF");
        }
        conditions_.clear();
        done_ = true;
        return token;
      }
      PopFrame();
      continue;
    }
    if (in_unit) unit_pos_ = token.end;
    if (token.kind == TTokenKind::kDirective) {
      if (in_unit && active) AddNonCode(token.begin, token.end);
      Directive(token);
      continue;
    }
    if (!active) continue;
    if (token.kind == TTokenKind::kComment ||
        token.kind == TTokenKind::kString) {
      if (in_unit) AddNonCode(token.begin, token.end);
      if (token.kind == TTokenKind::kComment) continue;
    }
    if (frame.macro) {
      token.begin = frame.use_begin;
      token.end = frame.use_end;
      token.line = frame.use_line;
      token.from_macro = true;
    }
    if (token.kind == TTokenKind::kIdent && dialect_.macros &&
        !KeywordOn(token.keyword, dialect_.modeswitches)) {
      if (const std::string* body = defines_.Body(token.text)) {
        if (macro_depth_ == 0) expansions_ = 0;
        if (macro_depth_ >= kMaxMacroDepth) {
          Warn(token.line, "macro expansion deeper than 16 levels: " +
                               std::string(token.text) + " is not expanded");
        } else if (++expansions_ > kMaxExpansions) {
          if (expansions_ == kMaxExpansions + 1) {
            Warn(token.line, "macro expansion of more than 1000 macros: " +
                                 std::string(token.text) +
                                 " and the rest are not expanded");
          }
        } else {
          PushMacro(token, *body);
          continue;
        }
      }
    }
    if (token.kind == TTokenKind::kString && !skim) {
      RememberString(token.text);
      last_string_outside_ = frame.outside;
    }
    if (!skim) context_.Take(token, dialect_.modeswitches);
    return token;
  }
  TToken end;
  end.begin = end.end = frames_.front()->contents.size();
  return end;
}

TToken TPreprocessor::SkipToWord(std::string_view word) {
  skim_word_ = word;
  TToken t;
  do {
    t = Next();
  } while (t.kind != TTokenKind::kEnd &&
           !(t.kind == TTokenKind::kIdent && SameWord(t.text, word)));
  skim_word_ = std::string_view();
  frames_.back()->lexer.SetSkimWord(skim_word_);
  return t;
}

void TPreprocessor::ReadToEnd() {
  skim_ = true;
  while (Next().kind != TTokenKind::kEnd) {
  }
}

void TPreprocessor::SetActive(bool was_active, const TToken& token) {
  const bool now_active = Active();
  if (was_active == now_active) return;
  const bool in_unit = frames_.size() == 1;
  // A macro's body is no file: what it skips is not told.
  const bool in_file = !frames_.back()->macro;
  if (!now_active) {
    inactive_begin_ = in_unit ? token.begin : unit_pos_;
    skipped_frame_ = in_file ? frames_.size() : 0;
    skipped_from_ = token.end;
  } else {
    AddNonCode(inactive_begin_, in_unit ? token.end : unit_pos_);
    if (in_file && skipped_frame_ == frames_.size() &&
        token.begin > skipped_from_) {
      includes_->Skipped(frames_.back()->path, skipped_from_, token.begin);
    }
  }
}

}  // namespace tarnwick
