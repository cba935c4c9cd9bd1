// Test helper: a small project in memory for the symbol layer. Files lie
// under Z:\p\ in a TMemFileSystem and are found and read through exact
// mode's finder, with Free Pascal's FPC symbol defined. Warnings are
// collected as "FILE:LINE: TEXT" lines.
//
// Markers in the texts name places: "{?}" before an identifier marks the
// place a test asks about, "{!}" the place it expects; both are ordinary
// comments to the reader, so every place is where it seems.
#ifndef TARNWICK_SYMBOLS_TESTING_MEM_PROJECT_H_
#define TARNWICK_SYMBOLS_TESTING_MEM_PROJECT_H_

#include <memory>
#include <string>
#include <vector>

#include "engine/unit_finder.h"
#include "pascal/modes.h"
#include "platform/mem_file_system.h"
#include "symbols/finder_sources.h"
#include "symbols/index_ahead.h"

namespace tarnwick {

struct TMarkedPlace {
  std::string path;  // Windows path
  int line = 0;
  int col = 0;
};

class TMemProject {
 public:
  explicit TMemProject(std::string mode = "OBJFPC") : mode_(std::move(mode)) {}

  void Add(const std::string& file, const std::string& text) {
    fs_.AddFile(Path(file), text);
    texts_.push_back({Path(file), text});
  }
  static std::string Path(const std::string& file) { return "Z:\\p\\" + file; }
  // The files, for what a test adds beside the marked texts.
  TMemFileSystem& fs() { return fs_; }

  // Made on first use, once the files are there.
  TUnitSources& Sources() {
    if (!sources_) {
      finder_ = NewFinder(fs_);
      sources_ = NewSources(*finder_);
    }
    return *sources_;
  }

  // Sources of their own, reading as Sources() does a copy of the files
  // as they are now: for a helper thread.
  std::unique_ptr<TAheadSources> HelperSources() {
    struct TOwn : TAheadSources {
      explicit TOwn(const TMemFileSystem& files) : fs(files) {}
      TUnitSources& sources() override { return *own; }
      TMemFileSystem fs;
      std::unique_ptr<TUnitFinder> finder;
      std::unique_ptr<TFinderSources> own;
    };
    auto own = std::make_unique<TOwn>(fs_);
    own->finder = NewFinder(own->fs);
    own->own = NewSources(*own->finder);
    return own;
  }

  TWarningSink Sink() {
    return [this](const std::string& path, int line, const std::string& t) {
      warnings += path + ":" + std::to_string(line) + ": " + t + "\n";
    };
  }

  // Every place marked with `marker` ("{?}" or "{!}"), in the order the
  // files were added.
  std::vector<TMarkedPlace> Marked(const std::string& marker) const {
    std::vector<TMarkedPlace> places;
    for (const auto& [path, text] : texts_) {
      size_t at = 0;
      while ((at = text.find(marker, at)) != std::string::npos) {
        const size_t ident = at + marker.size();
        TMarkedPlace p;
        p.path = path;
        p.line = 1;
        size_t line_start = 0;
        for (size_t i = 0; i < ident; ++i) {
          if (text[i] == '\n') {
            ++p.line;
            line_start = i + 1;
          }
        }
        p.col = static_cast<int>(ident - line_start + 1);
        places.push_back(p);
        at = ident;
      }
    }
    return places;
  }

  std::string warnings;

 private:
  static std::unique_ptr<TUnitFinder> NewFinder(TMemFileSystem& fs) {
    return std::make_unique<TUnitFinder>(fs, TProjectConfig(), "Z:\\p",
                                         TLookupRules::kFreePascal);
  }
  std::unique_ptr<TFinderSources> NewSources(TUnitFinder& finder) const {
    TDefines defines;
    defines.Define("FPC");
    TDialect dialect;
    SetCompilerMode(mode_, &dialect, &defines);
    return std::make_unique<TFinderSources>(finder, defines, dialect);
  }

  std::string mode_;
  TMemFileSystem fs_;
  std::vector<std::pair<std::string, std::string>> texts_;
  std::unique_ptr<TUnitFinder> finder_;
  std::unique_ptr<TFinderSources> sources_;
};

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_TESTING_MEM_PROJECT_H_
