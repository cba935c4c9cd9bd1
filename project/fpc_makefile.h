// Free Pascal's Makefile.fpc, read for what the compiler is told when
// make builds each unit, as fpcmake turns the file into a Makefile for one
// target:
//
//   [compiler] includedir=   -Fi for every unit
//              unitdir=      -Fu for every unit
//              sourcedir=    where make looks for a unit's source (vpath),
//                            after the Makefile's own folder; includedir
//                            comes after it
//   [target]   units=, implicitunits=   what the Makefile builds
//   [install]  buildunit=    the unit whose rule builds the implicit units
//   [prerules], [rules]      make code: variables, conditionals and the
//                            explicit rules ("sysutils$(PPUEXT): ...",
//                            "$(COMPILER) -Fi... $(UNIXINC)/sysutils.pp")
//
// Make's own semantics are followed where they matter: "=" and "+="
// assign text expanded when used, ":=" expands at once, conditionals
// (ifeq, ifneq, ifdef, ifndef, else, endif) are decided as they are read,
// and a rule's command is expanded with the final values. The functions
// addprefix, addsuffix, findstring, filter, filter-out, subst and strip
// are evaluated; others ($(wildcard), $(shell)...) give nothing, as they
// only ever name dependencies here.
//
// fpcmake's template adds -d$(ARCH) to every command (the processor's own
// name as a symbol), which CommonOptions includes; the template's other
// variables (ARCH, CPU_TARGET, OS_TARGET, FULL_TARGET, FPC_VERSION, PPUEXT)
// are set from the target. Paths come out as written, relative to the
// Makefile's folder, "/" separated.
//
// A plain value made from the file's text; no file is read.
#ifndef TARNWICK_PROJECT_FPC_MAKEFILE_H_
#define TARNWICK_PROJECT_FPC_MAKEFILE_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// The target the Makefile is read for, as fpc names it ("linux",
// "x86_64", "3.2.2").
struct TMakeTarget {
  std::string os;
  std::string cpu;
  std::string version;
};

// How make builds one unit: the source file its command compiles and the
// options the command adds (after the common ones).
struct TMakeRule {
  std::string source;
  std::vector<std::string> options;
};

class TFpcMakefile {
 public:
  TFpcMakefile(std::string_view text, const TMakeTarget& target);

  // The words of `key` in `section` (lower case names), expanded with the
  // final values; empty when there is none.
  std::vector<std::string> Words(std::string_view section,
                                 std::string_view key) const;

  // What every unit is compiled with: the options the Makefile adds to
  // FPCOPT, -Fu for unitdir, -Fi for includedir, then -d$(ARCH).
  std::vector<std::string> CommonOptions() const;
  // Where make looks for a unit's source after the Makefile's folder:
  // sourcedir, then includedir.
  std::vector<std::string> SourceFolders() const;
  // The explicit rule that builds the unit `name` (any case); nullptr when
  // there is none, or its command compiles no Pascal source.
  const TMakeRule* RuleFor(std::string_view name) const;

 private:
  struct TVariable {
    std::string value;
    bool recursive = true;  // expanded when used ("=", "+=")
  };
  struct TPendingRule {
    std::vector<std::string> units;
    std::vector<std::string> commands;  // as written
  };

  void RunMake(const std::vector<std::string>& lines, bool rules);
  void Assign(std::string_view line, size_t op_at, size_t op_size);
  bool Condition(std::string_view line) const;
  std::string Expand(std::string_view text, int depth = 0) const;
  std::string Function(std::string_view name, std::string_view args,
                       int depth) const;
  void FinishRules();

  std::map<std::string, std::vector<std::string>> sections_;  // raw lines
  std::map<std::string, TVariable> variables_;
  std::vector<TPendingRule> pending_;
  std::map<std::string, TMakeRule> rules_;  // by lower-case unit name
  mutable int budget_ = 0;                  // expansions left in this one
};

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_FPC_MAKEFILE_H_
