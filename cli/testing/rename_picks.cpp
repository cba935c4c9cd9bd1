// Test helper for the rename acceptance check (scripts/rename_build_check.sh):
// lists the declarations of a project that `tarnwick rename` may be asked
// about, one per line as "KIND HOSTPATH:LINE:COL NAME", KIND one of type,
// routine, method, field, property, var, local, param, const, enum. Only
// the project's own units, and each declaration once, at its first place.
//
//   rename_picks [OPTIONS] PROJECT    (OPTIONS as tarnwick def takes)
#include <cstdio>
#include <string>
#include <vector>

#include "cli/exact_options.h"
#include "engine/project_bounds.h"
#include "platform/file_system.h"
#include "symbols/project_symbols.h"
#include "symbols/queries.h"

namespace tarnwick {
namespace {

const char* KindOf(const TUnitIndex& x, const TDecl& d) {
  const TScopeKind scope =
      d.scope == kNone ? TScopeKind::kInterface : x.scopes[d.scope].kind;
  switch (d.kind) {
    case TDeclKind::kType:
      return "type";
    case TDeclKind::kRoutine:
      return scope == TScopeKind::kStruct ? "method" : "routine";
    case TDeclKind::kField:
      return "field";
    case TDeclKind::kProperty:
      return "property";
    case TDeclKind::kVar:
      return scope == TScopeKind::kRoutine ? "local" : "var";
    case TDeclKind::kParam:
      return scope == TScopeKind::kRoutine ? "param" : nullptr;
    case TDeclKind::kConst:
      return "const";
    case TDeclKind::kEnumMember:
      return "enum";
    default:
      return nullptr;
  }
}

int Main(const std::vector<std::string>& args) {
  TExactOptions options;
  std::string error;
  if (!ParseExactOptions(args, {}, &options, &error) ||
      options.words.size() != 1) {
    std::fprintf(stderr, "usage: rename_picks [OPTIONS] PROJECT\n");
    return 2;
  }
  TWarningPrinter warnings(stderr);
  TExactProject project = OpenExactProjectFor(options, &warnings);
  TProjectSymbols symbols(project, warnings.Sink(), nullptr, false,
                          NewThreadFileSystem);
  const TProjectBounds bounds(project);
  TSymbolIndex& index = symbols.index();
  for (uint32_t u : symbols.units()) {
    const TUnitIndex& x = index.unit(u);
    for (uint32_t i = 0; i < x.decls.size(); ++i) {
      const TDecl& d = x.decls[i];
      const char* kind = KindOf(x, d);
      if (kind == nullptr || d.name == kNoName ||
          (d.flags & (kDeclHidden | kDeclImplicit | kDeclUsesEntry)) != 0 ||
          !(index.Canonical({u, i}) == TDeclRef{u, i}) ||
          !bounds.Owns(x.files[d.place.file]))
        continue;
      const TSymbolPlace p = PlaceOf(index, {u, i});
      std::string text;
      if (!symbols.sources().ReadText(p.path, &text) ||
          p.offset + p.length > text.size())
        continue;
      std::printf("%s %s:%u:%u %s\n", kind,
                  symbols.sources().HostPath(p.path).c_str(), p.line, p.col,
                  text.substr(p.offset, p.length).c_str());
    }
  }
  return 0;
}

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) {
  return tarnwick::Main(std::vector<std::string>(argv + 1, argv + argc));
}
