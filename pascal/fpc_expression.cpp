// fpc 3.2.2's reading of {$IF} expressions, after scanner.pas's
// preproc_comp_expr and texprvalue: the same precedence levels, the same
// short circuit (the other side is read but not evaluated), the same types
// and the same messages where fpc rejects the text.
#include <string>

#include "pascal/expression.h"
#include "pascal/fpc_scanner.h"
#include "pascal/fpc_value.h"
#include "pascal/lexer.h"
#include "pascal/modes.h"
#include "pascal/switches.h"

namespace tarnwick {

namespace {

constexpr int kMaxMacroNesting = 16;  // scanner.pas's max_macro_nesting
constexpr int kMaxDepth = 200;        // against a stack overflow

class TFpcParser {
 public:
  TFpcParser(std::string_view text, const TFpcConditionContext& context)
      : context_(context),
        modeswitches_(context.dialect && context.dialect->modeswitches
                          ? context.dialect->modeswitches
                          : Ms(kMsFpc)),
        mac_((modeswitches_ & Ms(kMsMac)) != 0),
        scanner_(text, modeswitches_, &report_) {
    tok_ = scanner_.Next();
  }

  TFpcCondition Run() {
    TFpcValue v = SubExpression(0, true, 0);
    TFpcCondition result;
    if (scanner_.fatal() || too_deep_) {
      result.value = TCondition::kFalse;
    } else if (v.kind == TFpcValue::kUnknown) {
      result.value = TCondition::kUnknown;
    } else if (v.IsBoolean()) {
      result.value = v.i != 0 ? TCondition::kTrue : TCondition::kFalse;
    } else {
      TypeError("Boolean", v, "IF or ELSEIF");
      result.value = TCondition::kFalse;
    }
    result.error = report_.error;
    result.compared_strings = report_.compared_strings;
    return result;
  }

 private:
  void Fail(const std::string& message) { report_.Fail(message); }
  void TypeError(const char* wanted, const TFpcValue& got, const char* place) {
    report_.TypeError(wanted, got, place);
  }
  // Too deep to follow: an expression nobody writes, ended here.
  TFpcValue TooDeep() {
    Fail("expression nested too deeply");
    too_deep_ = true;
    tok_ = TFpcToken{};
    return TFpcValue::Error();
  }

  // preproc_consume: a wrong token is an error, and is stepped over all
  // the same.
  void Consume(TFpcToken::TKind kind) {
    if (tok_.kind != kind)
      Fail(
          "Syntax error while parsing a conditional "
          "compiling expression");
    tok_ = scanner_.Next();
  }
  bool IsId(const char* word) const {
    return tok_.kind == TFpcToken::kId && tok_.pattern == word;
  }
  void ExprError() { Fail("Evaluating a conditional compiling expression"); }

  TFpcValue SubExpression(int level, bool eval, int depth) {
    if (depth > kMaxDepth) {
      return TooDeep();
    }
    TFpcValue result = level == 3 ? Factor(eval, depth)
                                  : SubExpression(level + 1, eval, depth);
    while (tok_.kind == TFpcToken::kOp && FpcLevel(tok_.op) == level) {
      const TFpcOp op = tok_.op;
      tok_ = scanner_.Next();
      auto right = [&](bool e) {
        return level == 2 ? Factor(e, depth)
                          : SubExpression(level + 1, e, depth);
      };
      if (eval && (op == TFpcOp::kOr || op == TFpcOp::kAnd) &&
          result.IsBoolean() && (result.i != 0) == (op == TFpcOp::kOr)) {
        right(false);  // the short circuit: read, not evaluated
        result = TFpcValue::Bool(op == TFpcOp::kOr);
      } else if (eval && (op == TFpcOp::kOr || op == TFpcOp::kAnd) &&
                 result.kind == TFpcValue::kUnknown) {
        // Either way round, a right side that would stop the circuit
        // decides alone.
        TFpcValue r = right(true);
        result = r.IsBoolean() && (r.i != 0) == (op == TFpcOp::kOr)
                     ? TFpcValue::Bool(op == TFpcOp::kOr)
                     : TFpcValue::Unknown();
      } else {
        TFpcValue r = right(eval);
        result =
            eval ? FpcApply(result, r, op, &report_) : TFpcValue::Bool(false);
      }
    }
    return result;
  }

  // preproc_substitutedtoken: a macro's value, substituted again while it
  // names a macro, upper-cased; a number, TRUE or FALSE, or else text.
  TFpcValue Substituted(std::string search, bool* was_macro) {
    *was_macro = false;
    const TDefines* defines = context_.defines;
    bool stopped_at_macro = false;
    int count = 0;
    for (;;) {
      const bool defined = defines && defines->IsDefined(search);
      if (++count > kMaxMacroNesting) {
        stopped_at_macro = defined;
        break;  // fpc warns and takes the text as it stands
      }
      if (!defined) break;
      if (count == 1) *was_macro = true;
      const std::string* body = defines->Body(search);
      if (body == nullptr) {
        Fail("Macro or compile time variable \"" + search +
             "\" does not have any value");
        stopped_at_macro = true;
        break;
      }
      search = UpperAscii(std::string_view(*body).substr(0, 255));
    }
    TFpcValue number;
    if (FpcNumber(search, &number)) return number;
    if (stopped_at_macro && search == "FALSE") return TFpcValue::Bool(false);
    if (stopped_at_macro && search == "TRUE") return TFpcValue::Bool(true);
    if (mac_ && count == 1 && !*was_macro)
      Fail("Macro or compile time variable \"" + search + "\" is not defined");
    return TFpcValue::Text(search);
  }

  // "(" NAME ")" after sizeof, high, declared and the like: the symbol
  // table's business, unknown here.
  TFpcValue SymbolFunction(bool eval, bool allow_generic) {
    tok_ = scanner_.Next();
    if (tok_.kind == TFpcToken::kLParen) {
      tok_ = scanner_.Next();
    } else {
      ExprError();
    }
    if (tok_.kind == TFpcToken::kId) {
      tok_ = scanner_.Next();
      while (tok_.kind == TFpcToken::kPoint) {  // Unit.Name, Type.Field
        tok_ = scanner_.Next();
        if (tok_.kind == TFpcToken::kId) tok_ = scanner_.Next();
      }
      if (allow_generic && tok_.kind == TFpcToken::kOp &&
          (tok_.op == TFpcOp::kLt || tok_.op == TFpcOp::kNe)) {
        const bool closed = tok_.op == TFpcOp::kNe;
        tok_ = scanner_.Next();
        while (!closed && tok_.kind == TFpcToken::kComma)
          tok_ = scanner_.Next();
        if (!closed) {
          if (tok_.kind == TFpcToken::kOp && tok_.op == TFpcOp::kGt) {
            tok_ = scanner_.Next();
          } else {
            ExprError();
          }
        }
      }
    } else {
      ExprError();
    }
    if (tok_.kind == TFpcToken::kRParen) {
      tok_ = scanner_.Next();
    } else {
      ExprError();
    }
    return eval ? TFpcValue::Unknown() : TFpcValue::Bool(false);
  }

  TFpcValue Factor(bool eval, int depth) {
    if (depth > kMaxDepth) {
      return TooDeep();
    }
    switch (tok_.kind) {
      case TFpcToken::kId:
        return Identifier(eval, depth);
      case TFpcToken::kLParen: {
        tok_ = scanner_.Next();
        TFpcValue v = SubExpression(0, eval, depth + 1);
        Consume(TFpcToken::kRParen);
        return v;
      }
      case TFpcToken::kLBracket: {
        tok_ = scanner_.Next();
        TFpcValue set;
        set.kind = TFpcValue::kSet;
        while (tok_.kind == TFpcToken::kId || tok_.kind == TFpcToken::kInt) {
          TFpcValue e = Factor(eval, depth + 1);
          if (e.kind == TFpcValue::kUnknown) set.kind = TFpcValue::kUnknown;
          if (e.IsOrdinal() && e.i >= 0 && e.i < 256)
            set.set.set(static_cast<size_t>(e.i));
          if (tok_.kind == TFpcToken::kComma) tok_ = scanner_.Next();
        }
        Consume(TFpcToken::kRBracket);
        return set;
      }
      case TFpcToken::kInt: {
        TFpcValue v;
        if (!FpcNumber(tok_.pattern, &v) || v.kind != TFpcValue::kInt) {
          Fail("Invalid integer expression");
          v = TFpcValue::Int(1);
        }
        tok_ = scanner_.Next();
        return v;
      }
      case TFpcToken::kReal: {
        TFpcValue v;
        if (!FpcNumber(tok_.pattern, &v)) {
          Fail("Error in real constant");
          v = TFpcValue::Real(1);
        }
        tok_ = scanner_.Next();
        return v;
      }
      case TFpcToken::kString:
        tok_ = scanner_.Next();
        if (!context_.last_string_known) return TFpcValue::Unknown();
        return TFpcValue::Text(std::string(context_.last_string));
      default:
        ExprError();  // the token stays: the caller's loop ends on it
        return TFpcValue::Error();
    }
  }

  TFpcValue Identifier(bool eval, int depth) {
    const std::string name = tok_.pattern;
    if (mac_ && name == "UNDEFINED") {
      // Mode macpas's undefined takes its name without parentheses.
      tok_ = scanner_.Next();
      if (tok_.kind != TFpcToken::kId) {
        ExprError();
        return TFpcValue::Error();
      }
      const bool defined =
          context_.defines && context_.defines->IsDefined(tok_.pattern);
      tok_ = scanner_.Next();
      return TFpcValue::Bool(!defined);
    }
    if (name == "DEFINED") {
      tok_ = scanner_.Next();
      bool paren = false;
      if (tok_.kind == TFpcToken::kLParen) {
        tok_ = scanner_.Next();
        paren = true;
      } else if (!mac_) {
        ExprError();
      }
      TFpcValue v = TFpcValue::Error();
      if (tok_.kind == TFpcToken::kId) {
        const bool defined =
            context_.defines && context_.defines->IsDefined(tok_.pattern);
        v = TFpcValue::Bool(defined);
        tok_ = scanner_.Next();
      } else {
        ExprError();
      }
      if (paren) {
        if (tok_.kind == TFpcToken::kRParen) {
          tok_ = scanner_.Next();
        } else {
          ExprError();
        }
      }
      return v;
    }
    if (mac_ && name == "OPTION") {
      tok_ = scanner_.Next();
      if (tok_.kind == TFpcToken::kLParen) {
        tok_ = scanner_.Next();
      } else {
        ExprError();
      }
      TFpcValue v = TFpcValue::Error();
      if (tok_.kind == TFpcToken::kId && tok_.pattern.size() == 1 &&
          context_.dialect) {
        v = TFpcValue::Bool(
            SwitchHolds(tok_.pattern[0], '+', *context_.dialect));
      } else {
        ExprError();
      }
      tok_ = scanner_.Next();
      if (tok_.kind == TFpcToken::kRParen) {
        tok_ = scanner_.Next();
      } else {
        ExprError();
      }
      return v;
    }
    if (name == "SIZEOF" || name == "HIGH") return SymbolFunction(eval, false);
    if (name == "DECLARED") return SymbolFunction(eval, true);
    if (name == "ORD") {
      tok_ = scanner_.Next();
      if (tok_.kind == TFpcToken::kLParen) {
        tok_ = scanner_.Next();
      } else {
        Fail("Syntax error while parsing a conditional compiling expression");
      }
      TFpcValue e = Factor(eval, depth + 1);
      TFpcValue v = TFpcValue::Int(0);
      if (eval && e.kind == TFpcValue::kUnknown) {
        v = TFpcValue::Unknown();
      } else if (eval && e.IsOrdinal()) {
        v = TFpcValue::Int(static_cast<int32_t>(static_cast<uint32_t>(e.i)));
      } else if (eval) {
        TypeError("Ordinal", e, "ORD");
      }
      if (tok_.kind == TFpcToken::kRParen) {
        tok_ = scanner_.Next();
      } else {
        ExprError();
      }
      return v;
    }
    if (name == "NOT") {
      tok_ = scanner_.Next();
      TFpcValue e = Factor(eval, depth + 1);
      if (!eval) return TFpcValue::Bool(false);
      if (e.kind == TFpcValue::kUnknown || e.kind == TFpcValue::kError)
        return e;
      if (e.IsBoolean()) return TFpcValue::Bool(e.i == 0);
      if (e.IsOrdinal()) return TFpcValue::Int(~static_cast<int64_t>(e.i));
      TypeError("Boolean", e, "NOT");
      return TFpcValue::Error();
    }
    if (name == "TRUE" || name == "FALSE") {
      tok_ = scanner_.Next();
      return TFpcValue::Bool(name == "TRUE");
    }
    tok_ = scanner_.Next();
    if (!eval) {
      // An identifier's parameters are read, not evaluated.
      if (tok_.kind == TFpcToken::kLParen) {
        tok_ = scanner_.Next();
        Factor(false, depth + 1);
        if (tok_.kind == TFpcToken::kRParen) {
          tok_ = scanner_.Next();
        } else {
          ExprError();
        }
      }
      return TFpcValue::Bool(false);
    }
    bool was_macro;
    TFpcValue v = Substituted(name, &was_macro);
    // A name that is no macro may be a constant of the program, which fpc
    // would look up.
    if (v.kind == TFpcValue::kText && !was_macro) return TFpcValue::Unknown();
    return v;
  }

  const TFpcConditionContext& context_;
  const uint64_t modeswitches_;
  const bool mac_;
  TFpcReport report_;
  TFpcScanner scanner_;
  TFpcToken tok_;
  bool too_deep_ = false;
};

}  // namespace

TFpcCondition EvaluateFpcCondition(std::string_view expression,
                                   const TFpcConditionContext& context) {
  return TFpcParser(expression, context).Run();
}

}  // namespace tarnwick
