// The reader behind ParseUnit (parse_unit.h): a recursive-descent parser
// over one unit's active tokens that records declarations, scopes, types
// and chains of names into a TUnitIndex. It never fails: what it cannot
// read is reported once as a warning with its place and skipped to the
// next ";", "end" or section word, and reading goes on. Nesting deeper
// than kMaxDepth is skipped the same way, so no input exhausts the stack.
//
// Internal to the symbols part; its methods are spread over
// decl_parser*.cpp, statement_refs.cpp and expression_refs.cpp by the kind
// of syntax they read.
#ifndef TARNWICK_SYMBOLS_DECL_PARSER_H_
#define TARNWICK_SYMBOLS_DECL_PARSER_H_

#include <string>
#include <string_view>
#include <vector>

#include "pascal/preprocessor.h"
#include "symbols/names.h"
#include "symbols/operators.h"
#include "symbols/token_stream.h"
#include "symbols/unit_index.h"

namespace tarnwick {

class TDeclParser {
 public:
  TDeclParser(TPreprocessor& source, TNameTable& names,
              const TWarningSink& warn, TUnitIndex* out,
              bool interface_only = false);
  void Run();

 private:
  static constexpr int kMaxDepth = 200;

  // Where a declaration part is: what may follow, what a routine has.
  enum class TPart { kInterface, kImplementation, kProgram, kRoutine };

  // What an expression turned out to be: one chain computing its value
  // (a name chain, "(x)" of one, or "x as T"), when it is.
  struct TExprInfo {
    uint32_t chain = kNone;
  };

  // Tokens.
  const TTok& Cur() { return ts_.Peek(); }
  const TTok& At(size_t ahead) { return ts_.Peek(ahead); }
  TTok Take() {
    TTok t = ts_.Take();
    NoteOperator(t);
    return t;
  }
  // Keeps which operators' symbols the code holds (TUnitIndex).
  void NoteOperator(const TTok& t) {
    if (t.kind == TTokKind::kSymbol) {
      NoteSymbol(t);
      return;
    }
    if (t.kind == TTokKind::kIdent && !t.escaped)
      u_.operators_used |= WordOperatorBit(t.name);
    last_symbol_ = '\0';
  }
  void NoteSymbol(const TTok& t);
  TTok OperatorName();
  bool AtEnd() { return Cur().kind == TTokKind::kEnd; }
  bool IsWord(TName word, size_t ahead = 0) {
    const TTok& t = At(ahead);
    return t.kind == TTokKind::kIdent && t.name == word && !t.escaped;
  }
  bool IsSym(uint16_t sym, size_t ahead = 0) {
    const TTok& t = At(ahead);
    return t.kind == TTokKind::kSymbol && t.sym == sym;
  }
  // An identifier that is not a reserved word in this unit's mode.
  bool IsName(size_t ahead = 0) {
    const TTok& t = At(ahead);
    return t.kind == TTokKind::kIdent && (t.escaped || !IsReserved(t.name));
  }
  bool IsReserved(TName name) const;
  bool AcceptWord(TName word) {
    if (!IsWord(word)) return false;
    Take();
    return true;
  }
  bool AcceptSym(uint16_t sym) {
    if (!IsSym(sym)) return false;
    Take();
    return true;
  }
  void ExpectSym(uint16_t sym);
  void ExpectWord(TName word);
  void Warn(const TTok& at, const std::string& text);
  // Warns about the current token and skips to a point of recovery: past
  // the next ";", or up to a word that ends or starts a part. Always moves
  // on unless it stands on such a word.
  void Unexpected(bool declarations);
  bool IsStopWord(bool declarations);
  // True when the current token starts a routine heading.
  bool StartsRoutine();
  // True on "private", "public"... starting a class's section.
  bool AtVisibilityWord();
  // Takes the mode and its switches as the preprocessor has them now.
  void RefreshMode();
  std::string Describe(const TTok& t) const;

  // Records.
  uint32_t AddDecl(TDeclKind kind, const TTok& name, uint32_t scope);
  uint32_t AddScope(TScopeKind kind, uint32_t parent, uint32_t owner = kNone,
                    uint32_t node = kNone);
  uint32_t AddType(TTypeKind kind, uint32_t a = kNone, uint32_t b = kNone,
                   uint32_t c = kNone);
  uint32_t NamedType(uint32_t chain) {
    return chain == kNone ? kNone : AddType(TTypeKind::kNamed, chain);
  }
  TName JoinDotted(const std::vector<TTok>& parts);
  void Finish();

  // Unit structure and the simple sections (decl_parser.cpp).
  void ParseUnitFile();
  void ParseProgram();
  void ParsePackage();
  void ParseUses(uint32_t scope, bool implementation);
  void DeclareUnitName(const std::vector<TTok>& parts, TName name,
                       uint32_t scope, uint16_t flags);
  void ParseDeclarations(uint32_t scope, TPart part);
  void ParseConstSection(uint32_t scope, TDeclKind kind);
  void ParseVarSection(uint32_t scope, TDeclKind kind);
  void SkipVarModifiers(uint32_t scope);
  void ParseLabelSection(uint32_t scope);
  void ParseExports(uint32_t scope);
  void SkipHints();
  void ParseTypedConst(uint32_t scope, uint32_t type);
  void ParseInitialization(uint32_t scope);
  void ParseInitStatements(uint32_t scope);

  // Types (decl_parser_types.cpp).
  void ParseTypeSection(uint32_t scope);
  uint32_t ParseType(uint32_t scope, uint32_t owner, bool type_section);
  uint32_t ParseTypeName(uint32_t scope, bool forward);
  uint32_t ParseStruct(uint32_t scope, uint32_t owner, TStructKind kind);
  void ParseMembers(uint32_t members, TStructKind kind);
  void ParseFieldDecl(uint32_t scope, bool class_member);
  void ParseVariantPart(uint32_t scope);
  void ParseProperty(uint32_t scope, bool class_member);
  uint32_t ParseEnum(uint32_t scope);
  uint32_t ParseProcType(uint32_t scope);
  void ParseGenericParams(uint32_t scope);
  void SkipCallingConventions();

  // Routines (decl_parser_routines.cpp).
  void ParseRoutine(uint32_t scope, TPart part, bool in_struct);
  void ParseParams(uint32_t scope, uint32_t decl, uint16_t close);
  uint16_t ParseDirectives(uint32_t scope, bool in_struct);
  bool AtDirective(bool in_struct);
  void ParseBody(uint32_t scope);
  uint32_t TypeSpelling(uint32_t type) const;

  // Statements (statement_refs.cpp).
  void ParseStatementList(uint32_t scope);
  bool AtListEnd();
  void ParseStatement(uint32_t scope);
  void ParseCompound(uint32_t scope);
  void ParseCase(uint32_t scope);
  void ParseTry(uint32_t scope);
  void ParseWith(uint32_t scope);
  void ParseFor(uint32_t scope);
  void SkipAsm();

  // Expressions (expression_refs.cpp).
  TExprInfo ParseExpr(uint32_t scope, bool relational = true);
  TExprInfo ParseUnary(uint32_t scope, bool relational);
  TExprInfo ParsePrimary(uint32_t scope, bool relational);
  bool AtBinaryOperator(bool relational);
  // Reads "." names, "^", "[...]", "(...)" and "<...>" after a chain's
  // start; the steps go to scratch_ from `mark`.
  void ParsePostfix(uint32_t scope, bool generic_always);
  uint16_t ParseArguments(uint32_t scope, uint16_t close, uint32_t* args);
  uint16_t ParseGenericArguments(uint32_t scope, uint32_t* args);
  bool LooksLikeGenericArguments();
  void PushName(const TTok& name);
  void PushStep(TStepKind kind, const TPlace& place, uint16_t count,
                uint32_t args, TName name = kNoName);
  uint32_t FinishChain(size_t mark, uint32_t scope, uint32_t seq,
                       TChainStart start = TChainStart::kLookup,
                       uint32_t base = kNone, uint8_t flags = 0);
  // A chain made of the names "A.B.C" alone (a type or unit name).
  uint32_t ParseNameChain(uint32_t scope, uint8_t flags);
  bool Deeper();

  TTokenStream ts_;
  TNameTable& names_;
  TWarningSink warn_;
  TUnitIndex& u_;
  // What the mode reserves and has.
  bool classes_ = false;
  bool exceptions_ = false;
  bool fpc_words_ = true;
  bool has_result_ = false;
  bool delphi_ = false;
  bool pending_equals_ = false;  // a ">=" closed generic parameters
  bool type_context_ = false;    // "<" after a name opens type arguments
  bool interface_only_ = false;  // a unit's implementation is not read
  int depth_ = 0;
  int deep_warned_ = 0;
  TVisibility visibility_ = TVisibility::kPublic;
  std::vector<TStep> scratch_;    // steps of the chains being read
  std::vector<TTok> names_read_;  // "a, b, c" of a declaration
  uint32_t last_warning_seq_ = kNone;
  // The last token taken when it was a one-byte symbol ('\0' when not),
  // for "**" and "><", which come as two symbols.
  char last_symbol_ = '\0';
  uint32_t last_symbol_file_ = 0;
  uint32_t last_symbol_offset_ = 0;
};

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_DECL_PARSER_H_
