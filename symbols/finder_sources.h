// TUnitSources over exact mode's unit finder: units are found as the
// target's compiler finds them and read with its symbols and dialect (the
// project's mode already applied).
// Units the walk already placed (by "X in 'path'") are found there first.
// A unit the project has only compiled (or not at all) is read from the
// runtime's sources when a TRuntimeSources is given and holds it, with
// that build's symbols and includes.
//
// Each reading keeps what it read (the files with their stamps, the
// include lookups), so that a cache can keep it and later check it.
//
// Borrows the finder and the runtime sources for its lifetime; the
// preprocessors it opens refer to them.
#ifndef TARNWICK_SYMBOLS_FINDER_SOURCES_H_
#define TARNWICK_SYMBOLS_FINDER_SOURCES_H_

#include <map>
#include <string>
#include <unordered_map>

#include "engine/runtime_sources.h"
#include "engine/unit_finder.h"
#include "pascal/defines.h"
#include "symbols/unit_sources.h"

namespace tarnwick {

class TFinderSources : public TUnitSources {
 public:
  TFinderSources(TUnitFinder& finder, const TDefines& defines,
                 const TDialect& dialect, TRuntimeSources* runtime = nullptr)
      : finder_(finder),
        defines_(defines),
        dialect_(dialect),
        runtime_(runtime) {
    // Each unit's reading starts from a copy: frozen, the copies share.
    defines_.Freeze();
  }

  // Makes `name` (upper case) stand for `path`, as a walk found it.
  void Place(const std::string& name, const std::string& path) {
    placed_[name] = path;
  }
  // Makes `name` (upper case) a unit the walk found only as the compiled
  // file `compiled`: its source is the runtime's, looked for without
  // searching the project's folders again.
  void PlaceCompiled(const std::string& name, const std::string& compiled) {
    compiled_[name] = compiled;
  }

  // Whether `path` reads with the project's symbols and mode, not with
  // those of the runtime build it belongs to.
  bool ReadsAsProject(const std::string& path) {
    return !ReadingFor(path).runtime;
  }

  std::string FileOf(std::string_view name) override;
  std::unique_ptr<TPreprocessor> Open(const std::string& path,
                                      const TWarningSink& warn) override;
  bool ReadText(const std::string& path, std::string* text) override {
    return finder_.ReadFile(path, text);
  }
  std::string HostPath(const std::string& path) override {
    return finder_.HostPath(path);
  }

  std::string ReadingKey(const std::string& path) override;
  bool ReadingOf(const TPreprocessor& source, std::vector<TReadFile>* files,
                 std::vector<TIncludeLookup>* includes) override;
  bool StillHolds(const std::string& path, const std::vector<TReadFile>& files,
                  const std::vector<TIncludeLookup>& includes) override;

 private:
  // How `path` is read: its include source, symbols and mode.
  struct TReading {
    TUnitFinder* includes;
    const TDefines* defines;
    const TDialect* dialect;
    bool runtime;
  };
  TReading ReadingFor(const std::string& path);

  TUnitFinder& finder_;
  TDefines defines_;
  TDialect dialect_;
  TRuntimeSources* runtime_;
  std::map<std::string, std::string> placed_;
  std::map<std::string, std::string> compiled_;
  // ReadingKey's answers, which spell out every symbol and take a while
  // to make: each holds while the path is read with the same symbols and
  // mode (the runtime's builds and ours are never moved).
  struct TKnownKey {
    const TDefines* defines = nullptr;
    const TDialect* dialect = nullptr;
    std::string key;
  };
  std::unordered_map<std::string, TKnownKey> keys_;
};

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_FINDER_SOURCES_H_
