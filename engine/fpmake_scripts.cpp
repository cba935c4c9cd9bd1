#include "engine/fpmake_scripts.h"

#include <utility>

#include "project/paths.h"

namespace tarnwick {

TFpMakeScripts::TFpMakeScripts(std::string fpc_source, std::string os,
                               std::string cpu)
    : fpc_source_(std::move(fpc_source)),
      os_(std::move(os)),
      cpu_(std::move(cpu)) {}

bool TFpMakeScripts::Read(const std::string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  return scripts_.count(folder) != 0;
}

const std::vector<TFpMakePackage>& TFpMakeScripts::Script(
    TFileSystem& fs, const std::string& folder) {
  // Read under the lock: a thread that wants a script another is reading
  // would only read it again.
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = scripts_.find(folder);
  if (it != scripts_.end()) return *it->second;
  const std::string packages = JoinPath(fpc_source_, "packages");
  if (!constants_read_) {
    constants_read_ = true;
    std::string text;
    // A script sees fpmkunit's interface alone, a sixth of its text.
    if (fs.ReadFile(JoinPath(packages, "fpmkunit\\src\\fpmkunit.pp"), &text))
      ReadFpMakeConstants(UnitInterfaceOf(text), &constants_);
  }
  auto read = std::make_unique<std::vector<TFpMakePackage>>();
  std::string text;
  if (fs.ReadFile(JoinPath(JoinPath(packages, folder), "fpmake.pp"), &text))
    *read = ReadFpMakeScript(text, os_, cpu_, constants_);
  return *scripts_.emplace(folder, std::move(read)).first->second;
}

}  // namespace tarnwick
