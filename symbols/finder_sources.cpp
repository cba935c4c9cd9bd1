#include "symbols/finder_sources.h"

namespace tarnwick {

std::string TFinderSources::FileOf(std::string_view name) {
  auto it = placed_.find(std::string(name));
  if (it != placed_.end()) return it->second;
  // Asked for no unit in particular: no unit's own {$UNITPATH} applies.
  finder_.StartUnit("");
  const TUnitLookup found = finder_.FindUnit(name, "");
  if (found.kind == TUnitKind::kSource) return found.path;
  // A compiled unit's source, from the sources it was built from.
  if (runtime_ == nullptr) return "";
  return runtime_->FindSource(
      name, found.kind == TUnitKind::kCompiled ? found.path : std::string());
}

std::unique_ptr<TPreprocessor> TFinderSources::Open(const std::string& path,
                                                    const TWarningSink& warn) {
  std::string contents;
  if (!finder_.ReadFile(path, &contents)) return nullptr;
  if (runtime_ != nullptr && runtime_->Owns(path))
    return runtime_->Open(path, std::move(contents), warn);
  // Its own {$INCLUDEPATH} folders count for its includes.
  finder_.StartUnit(path);
  return std::make_unique<TPreprocessor>(path, std::move(contents), defines_,
                                         dialect_, &finder_, warn);
}

}  // namespace tarnwick
