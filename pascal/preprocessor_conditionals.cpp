// TPreprocessor's conditionals: $IF, $IFDEF, $IFNDEF, $IFOPT, $ELSEIF,
// $ELSE and $ENDIF (and macpas's $IFC family), as the target's compiler
// nests and evaluates them.
#include "pascal/expression.h"
#include "pascal/modes.h"
#include "pascal/preprocessor.h"
#include "pascal/preprocessor_frame.h"
#include "pascal/switches.h"

namespace tarnwick {

using preprocessor_internal::FirstWord;
using preprocessor_internal::FpcWord;

bool TPreprocessor::Conditional(TDirective id, std::string_view written,
                                std::string_view argument,
                                const TToken& token) {
  using TDir = TDirective;
  const bool fpc = dialect_.free_pascal;
  const bool mac = fpc && HasModeSwitch(dialect_, kMsMac);
  // Mode macpas has its own names, and lacks $IFOPT and $IFEND; the
  // others lack macpas's.
  switch (id) {
    case TDir::kIfopt:
    case TDir::kIfend:
      if (mac) return false;
      if (id == TDir::kIfend) id = TDir::kEndif;
      break;
    case TDir::kIfc:
    case TDir::kElsec:
    case TDir::kElifc:
    case TDir::kEndc:
      if (!mac) return false;
      id = id == TDir::kIfc     ? TDir::kIf
           : id == TDir::kElsec ? TDir::kElse
           : id == TDir::kElifc ? TDir::kElseif
                                : TDir::kEndif;
      break;
    default:
      break;
  }
  const std::string name = id == TDir::kEndif && written != "ENDIF"
                               ? std::string("ENDIF")
                               : std::string(written);
  const bool was_active = Active();
  const int line = LineOf(token);
  if (id == TDir::kIfdef || id == TDir::kIfndef || id == TDir::kIf ||
      id == TDir::kIfopt) {
    TBranch c{was_active,
              true,
              false,
              line,
              &frames_.back()->host_path,
              id == TDir::kIf ? TBranchKind::kIf : TBranchKind::kIfdef};
    if (was_active) {
      bool value = false;
      if (id == TDir::kIfdef || id == TDir::kIfndef) {
        std::string_view symbol = fpc ? FpcWord(argument) : FirstWord(argument);
        if (symbol.empty() && fpc)
          Warn(line, "$" + name + " without a name: fpc rejects it");
        value = defines_.IsDefined(symbol) == (id == TDir::kIfdef);
      } else if (id == TDir::kIfopt) {
        std::string_view letter =
            fpc ? FpcWord(argument) : argument.substr(0, 1);
        const char state = ReadSwitchState(argument.substr(letter.size()));
        if (fpc && letter.size() > 1) {
          Warn(line, "$IFOPT takes one switch letter, not " +
                         std::string(letter) + ": fpc takes it as false");
        } else if (letter.size() == 1 && state != 0) {
          value = SwitchHolds(UpperAscii(letter)[0], state, dialect_);
        } else if (fpc) {
          Warn(line,
               "$IFOPT needs a switch letter and + or -: fpc rejects "
               "it and takes it as false");
        }
      } else {
        value = Evaluate("$IF", argument, token);
      }
      c.active = value;
      c.taken = value;
    }
    conditions_.push_back(std::move(c));
    return true;
  }
  const std::string shown = id == TDir::kElse     ? "ELSE"
                            : id == TDir::kElseif ? "ELSEIF"
                                                  : "ENDIF";
  if (conditions_.empty()) {
    Warn(line, "$" + (mac ? std::string(written) : shown) + " without $IF");
    return true;
  }
  TBranch& c = conditions_.back();
  if (id == TDir::kEndif) {
    conditions_.pop_back();
    return true;
  }
  // fpc takes an $ELSE only once, and an $ELSEIF only after an $IF or
  // another $ELSEIF; otherwise it reports the directive and skips it.
  if (fpc && (c.kind == TBranchKind::kElse ||
              (id == TDir::kElseif && c.kind == TBranchKind::kIfdef))) {
    Warn(line,
         "$" + shown + " after " +
             (c.kind == TBranchKind::kElse ? "$ELSE"
                                           : "$IFDEF, $IFNDEF or $IFOPT") +
             ": fpc rejects it and reads on as if it were not there");
    return true;
  }
  if (id == TDir::kElse) {
    c.active = c.parent_active && !c.taken;
    c.taken = true;
    c.kind = TBranchKind::kElse;
  } else {
    c.active = false;
    if (c.parent_active && !c.taken)
      c.active = c.taken = Evaluate("$ELSEIF", argument, token);
  }
  return true;
}

bool TPreprocessor::Evaluate(const std::string& directive,
                             std::string_view argument, const TToken& token) {
  const int line = LineOf(token);
  if (!dialect_.free_pascal) {
    const TCondition v = EvaluateCondition(argument, defines_);
    if (v == TCondition::kUnknown) {
      Warn(line, directive +
                     " expression cannot be evaluated, taken as "
                     "false: " +
                     std::string(argument));
    }
    return v == TCondition::kTrue;
  }
  // fpc reads on to the closing brace: in a (*$IF*) comment it meets the
  // "*)" as part of the expression.
  std::string with_close;
  std::string_view text = argument;
  const std::string_view file = frames_.back()->lexer.text();
  if (token.begin < file.size() && file[token.begin] == '(') {
    with_close = std::string(argument) + "*)";
    text = with_close;
  }
  TFpcConditionContext context;
  context.defines = &defines_;
  context.dialect = &dialect_;
  LastString();
  context.last_string = last_string_;
  context.last_string_known = last_string_known_;
  const TFpcCondition r = EvaluateFpcCondition(text, context);
  if (!r.error.empty()) {
    Warn(line, directive + " expression: fpc 3.2.2 reports \"" + r.error +
                   "\" and takes it as " +
                   (r.value == TCondition::kTrue ? "true" : "false") + ": " +
                   std::string(argument));
  } else if (r.value == TCondition::kUnknown) {
    Warn(line, directive +
                   " expression cannot be evaluated, taken as "
                   "false: " +
                   std::string(argument));
  }
  if (r.compared_strings) {
    if (last_string_outside_) compared_outside_text_ = true;
    Warn(line, directive +
                   " compares strings as fpc 3.2.2 does: a quoted string "
                   "there stands for the last string constant before the "
                   "directive, and a macro's value is upper-cased: " +
                   std::string(argument));
  }
  return r.value == TCondition::kTrue;
}

}  // namespace tarnwick
