/*
 * Reads the text form of a designer form file into a TFormFile. The result is a flat list of
 * objects, each with its parent's index, its name, its class and its properties, where only
 * identifier values are recorded. ReadFormFile turns binary forms away first. TFormReader then
 * walks the text by recursive descent, keeping TFormLexer one token ahead of it. Any syntax error
 * throws TMalformed with the line it was found on, and ReadFormFile turns that into an error
 * string and an emptied form. FormExtensionsNamedIn separately scans Pascal source for {$R *.ext}
 * directives that name form extensions.
 */
#include "symbols/form_file.h"

#include <algorithm>

namespace tarnwick {

namespace {

// Deeper nesting than any designer writes: a file that goes further is
// taken as malformed rather than read with unbounded recursion.
constexpr int kMaxDepth = 500;

// Underscore counts as a letter, so identifiers may start with it; only ASCII letters count, so
// other bytes become single symbols.
bool IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Only ASCII lower-case letters are folded, by subtracting 32, so "Object" and "OBJECT" match but
// words of different length never do.
bool SameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'a' && x <= 'z' ? x - 32 : x) ==
                  (y >= 'a' && y <= 'z' ? y - 32 : y);
         });
}

// Thrown from deep in the recursion and caught only in ReadFormFile; `line` is where the failing
// token began.
struct TMalformed {
  uint32_t line;
  std::string what;
};

enum class TTok { kIdent, kString, kNumber, kSymbol, kEnd };

// The framework's TParser over the text: identifiers, strings (quoted
// parts and #codes run together), numbers and single symbols; blanks and
// line breaks between them.
class TFormLexer {
 public:
  explicit TFormLexer(std::string_view text) : text_(text) {
    // Skips a UTF-8 byte order mark so it is not read as three symbols.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    // Reads the first token at once: the lexer always holds one token of lookahead, so tok() is
    // valid before any call to Next.
    Next();
  }

  TTok tok() const { return tok_; }
  char sym() const { return sym_; }
  const TFormIdent& ident() const { return ident_; }
  uint32_t line() const { return start_line_; }
  bool IsWord(std::string_view w) const {
    return tok_ == TTok::kIdent && SameWord(ident_.text, w);
  }
  bool IsSym(char c) const { return tok_ == TTok::kSymbol && sym_ == c; }

  // Reports start_line_, so an error inside binary data is reported at the line of its opening
  // brace.
  [[noreturn]] void Fail(const std::string& what) const {
    throw TMalformed{start_line_, what};
  }
  std::string Describe() const {
    switch (tok_) {
      case TTok::kIdent:
        return "\"" + ident_.text + "\"";
      case TTok::kString:
        return "a string";
      case TTok::kNumber:
        return "a number";
      case TTok::kSymbol:
        return std::string("\"") + sym_ + "\"";
      case TTok::kEnd:
        return "the end of the file";
    }
    return "";
  }

  // The first character picks the kind: letter gives an identifier, quote or # a string, digit a
  // number, $ a hex number, anything else a one-character symbol. "-5" is one number, but "- 5" is
  // the symbol '-' followed by the number 5.
  void Next() {
    SkipBlanks();
    start_line_ = line_;
    if (pos_ >= text_.size()) {
      tok_ = TTok::kEnd;
      return;
    }
    const char c = text_[pos_];
    if (IsAlpha(c)) {
      const size_t begin = pos_;
      while (pos_ < text_.size() &&
             (IsAlpha(text_[pos_]) || IsDigit(text_[pos_])))
        ++pos_;
      tok_ = TTok::kIdent;
      ident_.text = std::string(text_.substr(begin, pos_ - begin));
      ident_.offset = static_cast<uint32_t>(begin);
      ident_.line = line_;
      // Columns are 1-based, counted from the start of the current line.
      ident_.col = static_cast<uint32_t>(begin - line_start_ + 1);
    } else if (c == '\'' || c == '#') {
      String();
    } else if (IsDigit(c) || (c == '-' && pos_ + 1 < text_.size() &&
                              IsDigit(text_[pos_ + 1]))) {
      Number();
    } else if (c == '$') {
      ++pos_;
      if (pos_ >= text_.size() || !IsHex(text_[pos_]))
        Fail("a hexadecimal number without digits");
      while (pos_ < text_.size() && IsHex(text_[pos_])) ++pos_;
      tok_ = TTok::kNumber;
    } else {
      ++pos_;
      tok_ = TTok::kSymbol;
      sym_ = c;
    }
  }

  // Binary data after "{": hexadecimal pairs, blanks between, up to "}".
  void SkipBinary() {
    // Entered with the "{" symbol already consumed. Hex digits are taken one at a time with no
    // check that they pair up. On "}" the next token is read, so the caller carries on as after
    // any other value.
    while (true) {
      SkipBlanks();
      if (pos_ >= text_.size()) Fail("binary data without its \"}\"");
      if (text_[pos_] == '}') {
        ++pos_;
        Next();
        return;
      }
      if (!IsHex(text_[pos_]))
        Fail("binary data holds a character that is not hexadecimal");
      ++pos_;
    }
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == ' ' || c == '\t') {
        ++pos_;
      } else if (c == '\r' || c == '\n') {
        // CR LF counts as one line break; a lone CR or LF counts as one each.
        if (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n')
          ++pos_;
        ++pos_;
        ++line_;
        line_start_ = pos_;
      } else {
        break;
      }
    }
  }

  // Quoted parts and #codes with no blanks between them form one token, so 'ab'#13#10'cd' is one
  // string. A doubled quote inside a quoted part stands for a quote, and a # with no digits is
  // accepted.
  void String() {
    while (pos_ < text_.size()) {
      if (text_[pos_] == '\'') {
        ++pos_;
        while (true) {
          // A quoted part may not run past the end of its line.
          if (pos_ >= text_.size() || text_[pos_] == '\r' ||
              text_[pos_] == '\n')
            Fail("a string without its closing quote");
          if (text_[pos_] == '\'') {
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          ++pos_;
        }
      } else if (text_[pos_] == '#') {
        ++pos_;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
      } else {
        break;
      }
    }
    tok_ = TTok::kString;
  }

  // Accepts digits, dots and exponents loosely; a sign is taken only right after e or E, as in
  // 1.5e-3. The value is never checked, since the reader drops numbers.
  void Number() {
    if (text_[pos_] == '-') ++pos_;
    while (pos_ < text_.size() &&
           (IsDigit(text_[pos_]) || text_[pos_] == '.' || text_[pos_] == 'e' ||
            text_[pos_] == 'E' ||
            ((text_[pos_] == '+' || text_[pos_] == '-') &&
             (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E'))))
      ++pos_;
    // A float's type: single, date, currency.
    if (pos_ < text_.size() &&
        std::string_view("sSdDcC").find(text_[pos_]) != std::string_view::npos)
      ++pos_;
    tok_ = TTok::kNumber;
  }

  std::string_view text_;
  size_t pos_ = 0;
  uint32_t line_ = 1;
  size_t line_start_ = 0;
  uint32_t start_line_ = 1;
  TTok tok_ = TTok::kEnd;
  char sym_ = 0;
  TFormIdent ident_;
};

// Objects are appended in the order they open, so a parent always precedes its children and each
// parent index points backward in the list.
class TFormReader {
 public:
  TFormReader(std::string_view text, TFormFile* form)
      : lex_(text), form_(form) {}

  void Read() {
    if (!AtObject())
      lex_.Fail("expected \"object\" but found " + lex_.Describe());
    // UINT32_MAX marks the root as having no parent.
    Object(UINT32_MAX, 0);
  }

 private:
  bool AtObject() const {
    return lex_.IsWord("object") || lex_.IsWord("inherited") ||
           lex_.IsWord("inline");
  }

  TFormIdent Ident(const char* what) {
    if (lex_.tok() != TTok::kIdent)
      lex_.Fail(std::string("expected ") + what + " but found " +
                lex_.Describe());
    TFormIdent id = lex_.ident();
    lex_.Next();
    return id;
  }

  // The header is the keyword, then either "Name: Class" (optionally followed by "[n]") or just
  // "Class".
  void Object(uint32_t parent, int depth) {
    if (depth > kMaxDepth) lex_.Fail("objects nested too deep");
    TFormObject object;
    object.kind = lex_.IsWord("object")      ? TFormObject::TKind::kObject
                  : lex_.IsWord("inherited") ? TFormObject::TKind::kInherited
                                             : TFormObject::TKind::kInline;
    object.parent = parent;
    lex_.Next();
    TFormIdent first = Ident("a name");
    if (lex_.IsSym(':')) {
      lex_.Next();
      object.name = std::move(first);
      object.class_name = Ident("a class name");
      if (lex_.IsSym('[')) {  // the child's position in an inherited form
        lex_.Next();
        if (lex_.tok() != TTok::kNumber)
          lex_.Fail("expected a number but found " + lex_.Describe());
        lex_.Next();
        if (!lex_.IsSym(']'))
          lex_.Fail("expected \"]\" but found " + lex_.Describe());
        lex_.Next();
      }
    } else {
      object.class_name = std::move(first);
    }
    // The index is taken before any child is pushed, so children can record it as their parent.
    const uint32_t me = static_cast<uint32_t>(form_->objects.size());
    form_->objects.push_back(std::move(object));
    while (!lex_.IsWord("end") && !AtObject()) Property(me, false, depth);
    while (!lex_.IsWord("end")) {
      if (!AtObject())
        lex_.Fail("expected \"end\" but found " + lex_.Describe());
      Object(me, depth + 1);
    }
    lex_.Next();
  }

  // A dotted name such as Font.Name is kept as a list of parts. The property is pushed before its
  // value is read, so the properties of collection items inside that value land after it in the
  // same object's list, with in_item set.
  void Property(uint32_t object, bool in_item, int depth) {
    TFormProperty p;
    p.in_item = in_item;
    p.name.push_back(Ident("a property name"));
    while (lex_.IsSym('.')) {
      lex_.Next();
      p.name.push_back(Ident("a property name"));
    }
    if (!lex_.IsSym('='))
      lex_.Fail("expected \"=\" but found " + lex_.Describe());
    lex_.Next();
    // The property's place comes first; an item's properties follow it.
    const size_t at = form_->objects[object].properties.size();
    form_->objects[object].properties.push_back(std::move(p));
    // Passes an index rather than a reference, because nested items push onto the same vector and
    // may reallocate it.
    Value(object, at, depth + 1);
  }

  void AddValue(uint32_t object, size_t property, TFormIdent ident,
                bool dotted) {
    form_->objects[object].properties[property].values.push_back(
        {std::move(ident), dotted});
  }

  // Only identifiers are recorded. In "OnClick = Form1.Click", Form1 is added undotted and Click
  // dotted, while numbers and strings are consumed and dropped.
  void Value(uint32_t object, size_t property, int depth) {
    if (depth > kMaxDepth) lex_.Fail("values nested too deep");
    switch (lex_.tok()) {
      case TTok::kNumber:
        lex_.Next();
        return;
      case TTok::kString:
        lex_.Next();
        // A string may be joined across lines with "+", and each part must itself be a string.
        while (lex_.IsSym('+')) {
          lex_.Next();
          if (lex_.tok() != TTok::kString)
            lex_.Fail("expected a string but found " + lex_.Describe());
          lex_.Next();
        }
        return;
      case TTok::kIdent: {
        AddValue(object, property, lex_.ident(), false);
        lex_.Next();
        while (lex_.IsSym('.')) {
          lex_.Next();
          AddValue(object, property, Ident("a name"), true);
        }
        return;
      }
      case TTok::kSymbol:
        break;
      case TTok::kEnd:
        lex_.Fail("expected a value but found the end of the file");
    }
    switch (lex_.sym()) {
      case '[':
        lex_.Next();
        // Identifier elements are recorded and numbers skipped. "[]" records nothing, and a
        // trailing comma as in "[a,]" is accepted.
        while (!lex_.IsSym(']')) {
          if (lex_.tok() == TTok::kIdent) {
            AddValue(object, property, lex_.ident(), false);
          } else if (lex_.tok() != TTok::kNumber) {
            lex_.Fail("expected a set element but found " + lex_.Describe());
          }
          lex_.Next();
          if (lex_.IsSym(',')) {
            lex_.Next();
          } else if (!lex_.IsSym(']')) {
            lex_.Fail("expected \",\" or \"]\" but found " + lex_.Describe());
          }
        }
        lex_.Next();
        return;
      case '(':
        // Every element of the parenthesised list is added to the same property.
        lex_.Next();
        while (!lex_.IsSym(')')) Value(object, property, depth + 1);
        lex_.Next();
        return;
      case '<':
        lex_.Next();
        // Each "item ... end" adds its properties to the owning object, not to a separate item
        // object.
        while (!lex_.IsSym('>')) {
          if (!lex_.IsWord("item"))
            lex_.Fail("expected \"item\" but found " + lex_.Describe());
          lex_.Next();
          while (!lex_.IsWord("end")) Property(object, true, depth + 1);
          lex_.Next();
        }
        lex_.Next();
        return;
      case '{':
        lex_.SkipBinary();
        return;
      default:
        lex_.Fail("expected a value but found " + lex_.Describe());
    }
  }

  TFormLexer lex_;
  TFormFile* form_;
};

// A form counts as binary if it starts with TPF0 or a 0xFF byte, or has a NUL byte in its first
// 512 bytes. Empty text matches none of these, so it is parsed and fails on the missing "object".
bool IsBinaryForm(std::string_view text) {
  if (text.substr(0, 4) == "TPF0") return true;
  if (!text.empty() && static_cast<unsigned char>(text[0]) == 0xFF)
    return true;  // a resource header before the TPF0
  return text.substr(0, std::min<size_t>(text.size(), 512)).find('\0') !=
         std::string_view::npos;
}

}  // namespace

// The form is reset before reading and again on failure, so a malformed file yields an empty form
// and an error such as "12: expected \"=\" but found a number", never a partial form.
TFormReadStatus ReadFormFile(std::string_view text, TFormFile* form,
                             std::string* error) {
  *form = TFormFile();
  if (IsBinaryForm(text)) return TFormReadStatus::kBinary;
  try {
    TFormReader(text, form).Read();
  } catch (const TMalformed& m) {
    *error = std::to_string(m.line) + ": " + m.what;
    *form = TFormFile();
    return TFormReadStatus::kMalformed;
  }
  return TFormReadStatus::kRead;
}

bool IsFormExtension(std::string_view ext) {
  return SameWord(ext, "lfm") || SameWord(ext, "dfm") || SameWord(ext, "xfm") ||
         SameWord(ext, "fmx");
}

// Finds every {$ or (*$ opener, wherever it stands, and takes R or RESOURCE followed by an
// optional quote and "*.ext". The result holds lower-cased form extensions without duplicates, in
// first-seen order, so "{$R *.LFM} {$R '*.lfm'}" gives just "lfm".
std::vector<std::string> FormExtensionsNamedIn(std::string_view text) {
  std::vector<std::string> found;
  size_t at = 0;
  while (at < text.size()) {
    size_t brace = text.find("{$", at);
    size_t paren = text.find("(*$", at);
    // npos is the largest size_t, so when only one kind of opener is found, min picks it.
    const size_t open = std::min(brace, paren);
    if (open == std::string_view::npos) break;
    size_t p = open + (open == brace ? 2 : 3);
    // The scan resumes right after the opener, so a directive that is skipped never stops the
    // scan.
    at = p;
    size_t name_end = p;
    while (name_end < text.size() && IsAlpha(text[name_end])) ++name_end;
    const std::string_view name = text.substr(p, name_end - p);
    if (!SameWord(name, "R") && !SameWord(name, "RESOURCE")) continue;
    p = name_end;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    if (p < text.size() && text[p] == '\'') ++p;  // {$R '*.lfm'}
    // Only wildcard names count; "{$R app.res}" is passed over.
    if (text.substr(p, 2) != "*.") continue;
    p += 2;
    size_t ext_end = p;
    while (ext_end < text.size() && IsAlpha(text[ext_end])) ++ext_end;
    std::string ext(text.substr(p, ext_end - p));
    if (!IsFormExtension(ext)) continue;
    for (char& c : ext) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    if (std::find(found.begin(), found.end(), ext) == found.end())
      found.push_back(std::move(ext));
  }
  return found;
}

}  // namespace tarnwick
