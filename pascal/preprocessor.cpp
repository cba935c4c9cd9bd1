#include "pascal/preprocessor.h"

#include <algorithm>

#include "pascal/expression.h"

namespace tarnwick {

struct TPreprocessor::TFrame {
  TFrame(std::string p, std::string h, std::string c)
      : path(std::move(p)),
        host_path(std::move(h)),
        contents(std::move(c)),
        lexer(std::string_view(contents).substr(0, contents.find('\0'))) {}
  std::string path;
  std::string host_path;
  std::string contents;
  TLexer lexer;  // reads `contents`, so a frame never moves
  int serial = 0;
};

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
    s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
    s.remove_suffix(1);
  return s;
}

// Splits "NAME rest" at the end of the directive's name.
std::string_view DirectiveName(std::string_view body, std::string_view* rest) {
  size_t n = 0;
  while (n < body.size() && IsIdentByte(static_cast<unsigned char>(body[n])))
    ++n;
  *rest = Trim(body.substr(n));
  return body.substr(0, n);
}

// The first identifier of a directive's argument ("X" of "X // note").
std::string_view FirstWord(std::string_view argument) {
  size_t n = 0;
  while (n < argument.size() &&
         (IsIdentByte(static_cast<unsigned char>(argument[n])) ||
          argument[n] == '.'))
    ++n;
  return argument.substr(0, n);
}

}  // namespace

TPreprocessor::TPreprocessor(std::string path, std::string contents,
                             const TDefines& global, const TDialect& dialect,
                             TIncludeSource* includes, TWarningSink warn)
    : defines_(global),
      dialect_(dialect),
      includes_(includes),
      warn_(std::move(warn)) {
  std::string host = includes_->HostPath(path);
  frames_.push_back(std::make_unique<TFrame>(std::move(path), std::move(host),
                                             std::move(contents)));
  frames_.back()->lexer.SetNestedComments(dialect_.nested_comments);
  open_files_.insert(UpperAscii(frames_.back()->path));
}

TPreprocessor::~TPreprocessor() = default;

const std::string& TPreprocessor::CurrentPath() const {
  return frames_.back()->path;
}

const std::string& TPreprocessor::CurrentHostPath() const {
  return frames_.back()->host_path;
}

int TPreprocessor::CurrentFile() const { return frames_.back()->serial; }

std::string_view TPreprocessor::UnitText() const {
  return frames_.front()->contents;
}

void TPreprocessor::Warn(int line, const std::string& text) {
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

TToken TPreprocessor::Next() {
  while (!done_) {
    TFrame& frame = *frames_.back();
    frame.lexer.SetQuiet(!Active());
    frame.lexer.SetSkim(skim_ || !skim_word_.empty() || !Active());
    frame.lexer.SetSkimWord(Active() ? skim_word_ : std::string_view());
    TToken token = frame.lexer.Next();
    DrainIssues();
    const bool in_unit = frames_.size() == 1;
    if (token.kind == TTokenKind::kEnd) {
      if (in_unit) {
        if (!Active()) AddNonCode(inactive_begin_, token.end);
        // A NUL ends the text, as it ends it for the other list's reader.
        AddNonCode(token.end, frames_.front()->contents.size());
        for (const TBranch& c : conditions_) {
          if (warn_) warn_(c.host_path, c.line, "$IF without $ENDIF");
        }
        conditions_.clear();
        done_ = true;
        return token;
      }
      open_files_.erase(UpperAscii(frames_.back()->path));
      frames_.pop_back();
      continue;
    }
    if (in_unit) unit_pos_ = token.end;
    if (token.kind == TTokenKind::kDirective) {
      const bool was_active = Active();
      if (in_unit && was_active) AddNonCode(token.begin, token.end);
      Directive(token);
      continue;
    }
    if (!Active()) continue;
    if (token.kind == TTokenKind::kComment ||
        token.kind == TTokenKind::kString) {
      if (in_unit) AddNonCode(token.begin, token.end);
      if (token.kind == TTokenKind::kComment) continue;
    }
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
  if (!now_active) {
    inactive_begin_ = in_unit ? token.begin : unit_pos_;
  } else {
    AddNonCode(inactive_begin_, in_unit ? token.end : unit_pos_);
  }
}

void TPreprocessor::Directive(const TToken& token) {
  std::string_view argument;
  const std::string name = UpperAscii(DirectiveName(token.text, &argument));
  const bool was_active = Active();
  const std::string& host_path = frames_.back()->host_path;

  if (name == "IFDEF" || name == "IFNDEF" || name == "IF" || name == "IFOPT") {
    TBranch c{was_active, true, false, token.line, host_path};
    if (was_active) {
      bool value = false;
      if (name == "IFDEF" || name == "IFNDEF") {
        value = defines_.IsDefined(FirstWord(argument)) == (name == "IFDEF");
      } else if (name == "IFOPT") {
        // "R+": the switch's state as far as this unit has set it.
        if (argument.size() >= 2 &&
            (argument[1] == '+' || argument[1] == '-')) {
          char letter = UpperAscii(argument.substr(0, 1))[0];
          auto it = dialect_.switches.find(letter);
          bool on = it != dialect_.switches.end() && it->second;
          value = on == (argument[1] == '+');
        }
      } else {
        TCondition v = EvaluateCondition(argument, defines_);
        if (v == TCondition::kUnknown) {
          Warn(token.line,
               "$IF expression cannot be evaluated, taken as false: " +
                   std::string(argument));
        }
        value = v == TCondition::kTrue;
      }
      c.active = value;
      c.taken = value;
    }
    conditions_.push_back(c);
    SetActive(was_active, token);
    return;
  }
  if (name == "ELSEIF" || name == "ELSE" || name == "ENDIF" ||
      name == "IFEND") {
    if (conditions_.empty()) {
      Warn(token.line, "$" + name + " without $IF");
      return;
    }
    TBranch& c = conditions_.back();
    if (name == "ELSE") {
      c.active = c.parent_active && !c.taken;
      c.taken = true;
    } else if (name == "ELSEIF") {
      c.active = false;
      if (c.parent_active && !c.taken) {
        TCondition v = EvaluateCondition(argument, defines_);
        if (v == TCondition::kUnknown) {
          Warn(token.line,
               "$ELSEIF expression cannot be evaluated, taken as false: " +
                   std::string(argument));
        }
        c.active = c.taken = v == TCondition::kTrue;
      }
    } else {
      conditions_.pop_back();
    }
    SetActive(was_active, token);
    return;
  }
  if (!was_active) return;

  if (name == "DEFINE") {
    std::string_view symbol = FirstWord(argument);
    std::string_view rest = Trim(argument.substr(symbol.size()));
    if (symbol.empty()) return;
    if (rest.substr(0, 2) == ":=") {
      defines_.Define(symbol, Trim(rest.substr(2)));
    } else {
      defines_.Define(symbol);
    }
  } else if (name == "UNDEF") {
    defines_.Undefine(FirstWord(argument));
  } else if (name == "I" || name == "INCLUDE") {
    if (name == "I" &&
        (argument.empty() || argument[0] == '+' || argument[0] == '-')) {
      dialect_.switches['I'] = !argument.empty() && argument[0] == '+';
      return;
    }
    Include(token, argument);
  } else if (name == "MODE") {
    if (!dialect_.free_pascal) return;
    std::string mode = UpperAscii(FirstWord(argument));
    mode_ = mode;
    dialect_.nested_comments = mode == "FPC" || mode == "OBJFPC";
    frames_.back()->lexer.SetNestedComments(dialect_.nested_comments);
  } else if (name.size() == 1 && !argument.empty() &&
             (argument[0] == '+' || argument[0] == '-')) {
    // {$R+} and {$R+,Q-}: the state {$IFOPT} tests.
    dialect_.switches[name[0]] = argument[0] == '+';
    for (size_t i = 1; i + 2 < argument.size(); ++i) {
      if (argument[i] != ',') continue;
      char letter = UpperAscii(argument.substr(i + 1, 1))[0];
      if (argument[i + 2] == '+' || argument[i + 2] == '-')
        dialect_.switches[letter] = argument[i + 2] == '+';
    }
  }
}

void TPreprocessor::Include(const TToken& token, std::string_view argument) {
  std::string_view name = argument;
  if (!name.empty() && name[0] == '%') return;  // {$I %DATE%}: a text, no file
  if (!name.empty() && name[0] == '\'') {
    size_t close = name.find('\'', 1);
    name =
        name.substr(1, close == std::string_view::npos ? std::string_view::npos
                                                       : close - 1);
  } else {
    // An unquoted name ends at a blank (a comment may follow).
    size_t n = 0;
    while (n < name.size() && static_cast<unsigned char>(name[n]) > ' ') ++n;
    name = name.substr(0, n);
  }
  if (name.empty()) {
    Warn(token.line, "include directive without a file name");
    return;
  }
  std::string path = includes_->FindInclude(frames_.back()->path, name);
  if (path.empty()) {
    Warn(token.line, "include file not found: " + std::string(name));
    return;
  }
  if (open_files_.count(UpperAscii(path)) != 0) {
    Warn(token.line, "include file includes itself: " + std::string(name));
    return;
  }
  std::string contents;
  if (!includes_->ReadFile(path, &contents)) {
    Warn(token.line, "include file cannot be read: " + std::string(name));
    return;
  }
  std::string host = includes_->HostPath(path);
  open_files_.insert(UpperAscii(path));
  frames_.push_back(std::make_unique<TFrame>(std::move(path), std::move(host),
                                             std::move(contents)));
  frames_.back()->lexer.SetNestedComments(dialect_.nested_comments);
  frames_.back()->serial = ++files_opened_;
}

}  // namespace tarnwick
