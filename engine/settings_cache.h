// A project's settings kept on disk between runs of the terminal tool.
// Reading them can mean an .lpi, a dozen .lpk files, Lazarus' package
// links, fpc.cfg and the folders they name: more than the walk of an
// unchanged project costs. So the settings are kept with the warnings
// their reading gave and every question it asked of the file system and
// the environment (engine/settings_questions.h); a later run whose
// questions all get the same answers takes them as kept, and reads none
// of those files.
//
// One file per project and choices ("settings-" and a hash of the key),
// in the cache folder, written as the scan cache's files are: to a
// temporary file renamed over the old one, so that two runs at once each
// leave a whole file. Only a reading that succeeded, and asked nothing
// that cannot be asked again surely, is kept. A file that is damaged,
// cut short or not ours is read over and written again. The cache may be
// deleted at any time.
//
// Lives for one opening of a project; the file system must outlive it.
#ifndef TARNWICK_ENGINE_SETTINGS_CACHE_H_
#define TARNWICK_ENGINE_SETTINGS_CACHE_H_

#include <functional>
#include <string>

#include "platform/file_system.h"
#include "platform/warning_sink.h"
#include "project/project_files.h"

namespace tarnwick {

class TSettingsCache {
 public:
  // `folder` is the cache folder (a Windows path; "" for none: the
  // settings are always read, and nothing is written). `program` tells
  // one build of the program from another.
  TSettingsCache(TFileSystem& fs, std::string folder, std::string program);

  // As ReadProjectSettings(fs, project, choices, config, warn, detail),
  // from the cache when nothing it asked has changed. `before_reading`,
  // when given, is called just before the project's files are read
  // afresh: work that pays only then can start beside the reading.
  TProjectReadStatus Read(const std::string& project,
                          const TProjectChoices& choices,
                          TProjectConfig* config, const TWarningSink& warn,
                          std::string* detail,
                          const std::function<void()>& before_reading = {});

  // How many readings came from the cache.
  int reused() const { return reused_; }

 private:
  TFileSystem& fs_;
  std::string folder_;
  std::string program_;
  int reused_ = 0;
};

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_SETTINGS_CACHE_H_
