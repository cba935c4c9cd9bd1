/*
 * Works out the integer value of a Pascal constant expression, or that it is unknown, by recursive
 * descent over tokens read up front. Expression reads at most one comparison over Simple, which
 * chains + - or xor over Term, which chains * div mod and shl shr over Factor. Names resolve
 * through TResolver in the unit's implementation scope. Enumeration members count by position, but
 * only when no member carries its own value. Untyped constants are parsed again from their source
 * text by a nested parser one level deeper. Any unknown operand makes the whole value unknown, and
 * EvaluateConstCondition reports that as kUnknown.
 */
#include "symbols/const_condition.h"

#include <optional>
#include <string>
#include <vector>

#include "pascal/lexer.h"
#include "symbols/resolver.h"

namespace tarnwick {

namespace {

using TNumber = std::optional<int64_t>;

class TConstParser {
 public:
  // The end token is not stored, so pos_ equal to tokens_.size() means every token has been
  // consumed.
  TConstParser(TSymbolIndex& index, uint32_t unit, std::string_view text,
               int depth)
      : index_(index), r_(index), unit_(unit), depth_(depth) {
    TLexer lexer(text);
    for (TToken t = lexer.Next(); t.kind != TTokenKind::kEnd; t = lexer.Next())
      tokens_.push_back(t);
  }

  // The whole text's value; unknown unless all of it was read.
  TNumber Whole() {
    TNumber v = Expression();
    // For "1 2", Expression returns 1 with pos_ at 1 of 2 tokens, so the result is unknown.
    return pos_ == tokens_.size() ? v : std::nullopt;
  }

 private:
  bool IsSymbol(std::string_view s) const {
    return pos_ < tokens_.size() && tokens_[pos_].kind == TTokenKind::kSymbol &&
           tokens_[pos_].text == s;
  }
  bool IsWord(std::string_view w) const {
    return pos_ < tokens_.size() && tokens_[pos_].kind == TTokenKind::kIdent &&
           SameWord(tokens_[pos_].text, w);
  }
  // The same text matches a symbol token or an identifier compared by SameWord, which is how words
  // such as "or" and "div" are recognised.
  bool Accept(std::string_view s) {
    if (!IsSymbol(s) && !IsWord(s)) return false;
    ++pos_;
    return true;
  }

  TNumber Expression() {
    TNumber a = Simple();
    // Only one comparison is read, and the first accepted operator returns. In "1 < 2 < 3" the
    // trailing "< 3" stays unread and Whole gives unknown. The bool result becomes 0 or 1.
    for (std::string_view op : {"=", "<>", "<=", ">=", "<", ">"}) {
      if (!Accept(op)) continue;
      TNumber b = Simple();
      // b is parsed before a is checked, so the right operand's tokens are consumed even when a is
      // unknown.
      if (!a || !b) return std::nullopt;
      if (op == "=") return *a == *b;
      if (op == "<>") return *a != *b;
      if (op == "<=") return *a <= *b;
      if (op == ">=") return *a >= *b;
      if (op == "<") return *a < *b;
      return *a > *b;
    }
    return a;
  }

  TNumber Simple() {
    TNumber a = Term();
    for (;;) {
      std::string_view op;
      // The op.empty() test short-circuits Accept, so at most one operator token is consumed per
      // pass.
      for (std::string_view o : {"+", "-", "or", "xor"}) {
        if (op.empty() && Accept(o)) op = o;
      }
      if (op.empty()) return a;
      TNumber b = Term();
      // An unknown operand clears the running value but parsing goes on, so the remaining tokens
      // are still consumed.
      if (!a || !b) {
        a.reset();
      } else if (op == "+") {
        a = *a + *b;
      } else if (op == "-") {
        a = *a - *b;
      } else if (op == "or") {
        a = *a | *b;
      } else {
        a = *a ^ *b;
      }
    }
  }

  TNumber Term() {
    TNumber a = Factor();
    for (;;) {
      std::string_view op;
      for (std::string_view o : {"*", "div", "mod", "and", "shl", "shr"}) {
        if (op.empty() && Accept(o)) op = o;
      }
      if (op.empty()) return a;
      TNumber b = Factor();
      // Division or mod by zero, and shift counts outside 0..63, make the value unknown. For
      // example, "1 shl 64" is unknown.
      if (!a || !b || ((op == "div" || op == "mod") && *b == 0) ||
          ((op == "shl" || op == "shr") && (*b < 0 || *b > 63))) {
        a.reset();
      } else if (op == "*") {
        a = *a * *b;
      } else if (op == "div") {
        a = *a / *b;
      } else if (op == "mod") {
        a = *a % *b;
      } else if (op == "and") {
        a = *a & *b;
      } else if (op == "shl") {
        // The shift works on the unsigned bit pattern, so shr fills with zeros: -1 shr 60 gives
        // 15.
        a = static_cast<int64_t>(static_cast<uint64_t>(*a) << *b);
      } else {
        a = static_cast<int64_t>(static_cast<uint64_t>(*a) >> *b);
      }
    }
  }

  TNumber Factor() {
    // steps_ counts factors within this parser only, capping its work at 10000. An exhausted token
    // list is unknown.
    if (pos_ >= tokens_.size() || ++steps_ > 10000) return std::nullopt;
    if (Accept("(")) {
      TNumber v = Expression();
      return Accept(")") ? v : std::nullopt;
    }
    if (Accept("not")) {
      TNumber v = Factor();
      // "not" of a comparison's 0 or 1 is the boolean's.
      return v && (*v == 0 || *v == 1) ? TNumber(1 - *v) : std::nullopt;
    }
    if (Accept("-")) {
      TNumber v = Factor();
      return v ? TNumber(-*v) : std::nullopt;
    }
    // Copied because pos_ moves before the token is read again. Index is in range by the check
    // above.
    const TToken t = tokens_[pos_];
    if (t.kind == TTokenKind::kNumber) {
      ++pos_;
      int64_t v = 0;
      return FpcValInteger(t.text, &v) ? TNumber(v) : std::nullopt;
    }
    if (t.kind != TTokenKind::kIdent) return std::nullopt;
    ++pos_;
    // ord(x) is just x, because enumeration members and booleans already evaluate to their
    // ordinals.
    if (SameWord(t.text, "ord")) return Call();
    if (SameWord(t.text, "high") || SameWord(t.text, "low")) {
      if (!Accept("(") || pos_ >= tokens_.size() ||
          tokens_[pos_].kind != TTokenKind::kIdent)
        return std::nullopt;
      const std::string_view name = tokens_[pos_++].text;
      if (!Accept(")")) return std::nullopt;
      const TNumber count = EnumCount(name);
      if (!count || *count == 0) return std::nullopt;
      // Of a three-member enumeration, low is 0 and high is 2. Only enumeration type names are
      // accepted, so high(Integer) is unknown.
      return SameWord(t.text, "low") ? 0 : *count - 1;
    }
    return NameValue(t.text);
  }

  // "(x)" after ord: x's value, enumeration values and booleans included.
  TNumber Call() {
    if (!Accept("(")) return std::nullopt;
    TNumber v = Expression();
    return Accept(")") ? v : std::nullopt;
  }

  TDeclRef Find(std::string_view name) {
    if (unit_ >= index_.unit_count()) return {};
    const TUnitIndex& x = index_.unit(unit_);
    const TName n = index_.names().Intern(UpperAscii(name));
    // A lookup marked uncertain counts as not found, so the value becomes unknown rather than
    // possibly wrong.
    const TFound f =
        r_.Lookup(unit_, x.implementation_scope, n, kNone - 1, false);
    return f.uncertain ? TDeclRef{} : f.decl;
  }

  // An enumeration type's member count, when its members take their
  // places in order ("(a, b = 5)" is unknown).
  TNumber EnumCount(std::string_view name) {
    const TDeclRef d = Find(name);
    if (!d.valid() || r_.D(d).kind != TDeclKind::kType) return std::nullopt;
    const TTypeRef t = r_.TypeOfDecl(d);
    const TTypeNode* n = r_.Node(t);
    // The node's a is the first member's declaration index and b is the member count, as InOrder
    // and NameValue use them.
    if (n == nullptr || n->kind != TTypeKind::kEnum || n->a == kNone)
      return std::nullopt;
    if (!InOrder(t.unit, n->a, n->b)) return std::nullopt;
    return static_cast<int64_t>(n->b);
  }

  // Uses the source text to check that no member has an explicit value. It takes the text from the
  // first member's name to the ')' after the last member and rejects any '='. Both members must
  // lie in one file.
  bool InOrder(uint32_t unit, uint32_t first, uint32_t count) {
    if (count == 0) return true;
    const TUnitIndex& x = index_.unit(unit);
    const TPlace a = x.decls[first].place;
    const TPlace b = x.decls[first + count - 1].place;
    std::string text;
    if (a.file != b.file || a.file >= x.files.size() ||
        !index_.sources().ReadText(x.files[a.file], &text) ||
        b.offset < a.offset || b.offset > text.size())
      return false;
    // The last member's own value, if any, lies past its name.
    size_t end = text.find(')', b.offset);
    if (end == std::string::npos) return false;
    const std::string_view members(text.data() + a.offset, end - a.offset);
    return members.find('=') == std::string_view::npos;
  }

  TNumber NameValue(std::string_view name) {
    // true and false are settled before any lookup, so they need no declaration.
    if (SameWord(name, "true")) return 1;
    if (SameWord(name, "false")) return 0;
    const TDeclRef d = Find(name);
    if (!d.valid()) return std::nullopt;
    const TDecl decl = r_.D(d);
    if (decl.kind == TDeclKind::kEnumMember) {
      // Its place among its type's members.
      const TTypeRef owner = r_.TypeOfDecl(d);
      const TTypeNode* n = r_.Node(owner);
      // The member must lie in the same unit and within [a, a+b). With members at declarations
      // 10..12 (a=10, b=3), declaration 11 gives 1.
      if (n == nullptr || n->kind != TTypeKind::kEnum || n->a == kNone ||
          owner.unit != d.unit || d.decl < n->a || d.decl - n->a >= n->b ||
          !InOrder(owner.unit, n->a, n->b))
        return std::nullopt;
      return static_cast<int64_t>(d.decl - n->a);
    }
    // depth_ above 8 stops constants that refer to each other, such as C = D and D = C, from
    // recursing without end.
    if (decl.kind != TDeclKind::kConst || depth_ > 8) return std::nullopt;
    // An untyped constant: the text from its "=" to its ";".
    const TUnitIndex& x = index_.unit(d.unit);
    // Only constants with no type, or with the kTypeOfChain type given to "C = TFoo(x)", are
    // taken. Explicitly typed constants are unknown.
    if (decl.type != kNone &&
        x.types[decl.type].kind != TTypeKind::kTypeOfChain)
      return std::nullopt;
    std::string text;
    if (decl.place.file >= x.files.size() ||
        !index_.sources().ReadText(x.files[decl.place.file], &text))
      return std::nullopt;
    // The value text runs from the first '=' after the declaration's place to the next ';'. For "C
    // = 2 * 3;" that is " 2 * 3".
    const size_t eq = text.find('=', decl.place.offset);
    if (eq == std::string::npos) return std::nullopt;
    const size_t semicolon = text.find(';', eq);
    if (semicolon == std::string::npos) return std::nullopt;
    // Names in the constant's text are looked up in the unit that declares it, d.unit.
    TConstParser inner(
        index_, d.unit,
        std::string_view(text).substr(eq + 1, semicolon - eq - 1), depth_ + 1);
    return inner.Whole();
  }

  TSymbolIndex& index_;
  TResolver r_;
  uint32_t unit_;
  int depth_;
  std::vector<TToken> tokens_;
  size_t pos_ = 0;
  int steps_ = 0;
};

}  // namespace

TCondition EvaluateConstCondition(TSymbolIndex& index, uint32_t unit,
                                  std::string_view text) {
  // A nonzero value is true: "1 + 1" gives 2, which is kTrue.
  TConstParser parser(index, unit, text, 0);
  const TNumber v = parser.Whole();
  if (!v) return TCondition::kUnknown;
  return *v != 0 ? TCondition::kTrue : TCondition::kFalse;
}

}  // namespace tarnwick
