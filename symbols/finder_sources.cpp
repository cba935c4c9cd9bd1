#include "symbols/finder_sources.h"

namespace tarnwick {

std::string TFinderSources::FileOf(std::string_view name) {
  auto it = placed_.find(std::string(name));
  if (it != placed_.end()) return it->second;
  return finder_.FindUnit(name, "");
}

std::unique_ptr<TPreprocessor> TFinderSources::Open(const std::string& path,
                                                    const TWarningSink& warn) {
  std::string contents;
  if (!finder_.ReadFile(path, &contents)) return nullptr;
  return std::make_unique<TPreprocessor>(path, std::move(contents), defines_,
                                         dialect_, &finder_, warn);
}

}  // namespace tarnwick
