// Interned Pascal identifiers. Every name of a source is matched ignoring
// ASCII letter case, so the table keeps one upper-case spelling per name and
// hands out a small number for it; the symbol layer compares numbers, never
// text. The words the parser itself must recognise (reserved words and the
// directives that are only words in some places) are entered first, in the
// order of TWord, so a word's number is its TWord value.
//
// A TNameTable is owned by one symbol index and lives as long as it; the
// views it returns stay valid until then. Not thread-safe.
#ifndef TARNWICK_SYMBOLS_NAMES_H_
#define TARNWICK_SYMBOLS_NAMES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

using TName = uint32_t;
constexpr TName kNoName = 0;

// The reserved words of every mode come first, up to kLastAlwaysReserved;
// then those that only some modes reserve; then words the parser looks
// for in context.
#define TARNWICK_SYMBOL_WORDS(X)                                               \
  X(And)                                                                       \
  X(Array)                                                                     \
  X(Asm) X(Begin) X(Bitpacked) X(Case) X(Const) X(Constructor) X(              \
      Destructor) X(Div) X(Do) X(Downto) X(Else) X(End) X(Exports) X(File)     \
      X(Finalization) X(For) X(Function) X(Goto) X(If) X(Implementation) X(In) \
          X(Inherited) X(Initialization) X(Interface) X(Label) X(Library) X(   \
              Mod) X(Nil) X(Not) X(Object) X(Of) X(Or) X(Otherwise) X(Packed)  \
              X(Procedure) X(Program) X(Property) X(Record) X(Repeat)          \
                  X(Resourcestring) X(Set) X(Shl) X(Shr) X(String) X(Then) X(  \
                      Threadvar) X(To) X(Type) X(Unit) X(Until) X(Uses) X(Var) \
                      X(While) X(With)                                         \
                          X(Xor) /* reserved with classes (objfpc, delphi) */  \
      X(As) X(Class) X(Dispinterface)                                          \
          X(Is) /* reserved with exceptions (objfpc, delphi) */                \
      X(Except) X(Finally) X(Raise)                                            \
          X(Try)              /* reserved in the fpc and objfpc modes */       \
      X(Operator) X(Cppclass) /* words only in context */                      \
      X(Absolute) X(Abstract) X(Alias) X(Assembler) X(At) X(Automated) X(      \
          Cdecl) X(Constref) X(Contains) X(Cppdecl) X(Cvar) X(Default)         \
          X(Delayed) X(Deprecated) X(Dispid) X(Dynamic) X(Enumerator) X(       \
              Experimental) X(Export) X(External) X(Far) X(Far16) X(Final)     \
              X(Forward) X(Generic) X(Hardfloat) X(Helper) X(Implements) X(    \
                  Index) X(Inline) X(Internconst) X(Internproc) X(Interrupt)   \
                  X(Iocheck) X(Local) X(Message) X(Ms_abi_cvar) X(             \
                      Ms_abi_default) X(Mwpascal) X(Name) X(Near) X(Nested)    \
                      X(Nodefault) X(Noinline) X(Noreturn) X(Nostackframe) X(  \
                          Oldfpccall) X(On)                                    \
                          X(Out) X(Overload) X(Override) X(Package) X(         \
                              Pascal) X(Platform) X(Private) X(Protected)      \
                              X(Public) X(Published) X(Read) X(Readonly) X(    \
                                  Reference) X(Register)                       \
                                  X(Reintroduce) X(Requires) X(Result) X(      \
                                      Safecall) X(Saveregisters)               \
                                      X(Sealed) X(Section) X(Self) X(          \
                                          Softfloat) X(Specialize) X(Static)   \
                                          X(Stdcall) X(Stored) X(Strict) X(    \
                                              Syscall) X(Sysv_abi_cvar)        \
                                              X(Sysv_abi_default) X(           \
                                                  Unimplemented) X(Varargs)    \
                                                  X(Vectorcall) X(Virtual) X(  \
                                                      Weakexternal) X(Winapi)  \
                                                      X(Write) X(Writeonly) X( \
                                                          Compilerproc)        \
                                                          X(Rtlproc) X(Objpas) \
                                                              X(System) X(     \
                                                                  Tobject)     \
                                                                  X(Iunknown)

enum TWord : TName {
  kWordNone = 0,
#define TARNWICK_WORD_ENUM(w) kW##w,
  TARNWICK_SYMBOL_WORDS(TARNWICK_WORD_ENUM)
#undef TARNWICK_WORD_ENUM
      kWordCount
};
constexpr TName kLastAlwaysReserved = kWXor;

class TNameTable {
 public:
  TNameTable();

  // The number of `text`, entered if new. Letter case is ignored.
  TName Intern(std::string_view text);
  // The number of `text`, or kNoName when it was never entered.
  TName Find(std::string_view text) const;
  // The upper-case spelling.
  std::string_view Text(TName name) const {
    return std::string_view(chars_).substr(starts_[name],
                                           starts_[name + 1] - starts_[name]);
  }
  size_t Length(TName name) const { return starts_[name + 1] - starts_[name]; }
  size_t size() const { return starts_.size() - 1; }

 private:
  static uint64_t Hash(std::string_view text);
  bool Equal(TName name, std::string_view text) const;
  void Grow();

  std::string chars_;             // every spelling, back to back
  std::vector<uint32_t> starts_;  // name -> start in chars_; one past the end
  std::vector<TName> slots_;      // open addressing; kNoName is empty
};

// True when `c` may continue an identifier (letters, digits, "_", 8-bit).
inline bool IsNameByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_NAMES_H_
