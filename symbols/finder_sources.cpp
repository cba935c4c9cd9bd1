#include "symbols/finder_sources.h"

namespace tarnwick {

std::string TFinderSources::FileOf(std::string_view name) {
  auto it = placed_.find(std::string(name));
  if (it != placed_.end()) return it->second;
  // Asked for no unit in particular: no unit's own {$UNITPATH} applies.
  finder_.StartUnit("");
  const TUnitLookup found = finder_.FindUnit(name, "");
  // A unit found only compiled has no source to read.
  return found.kind == TUnitKind::kSource ? found.path : std::string();
}

std::unique_ptr<TPreprocessor> TFinderSources::Open(const std::string& path,
                                                    const TWarningSink& warn) {
  std::string contents;
  if (!finder_.ReadFile(path, &contents)) return nullptr;
  // Its own {$INCLUDEPATH} folders count for its includes.
  finder_.StartUnit(path);
  return std::make_unique<TPreprocessor>(path, std::move(contents), defines_,
                                         dialect_, &finder_, warn);
}

}  // namespace tarnwick
