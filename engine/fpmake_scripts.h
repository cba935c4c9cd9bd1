// The Free Pascal tree's package build scripts (packages/NAME/fpmake.pp)
// as read for one target, shared by the threads that look for the
// runtime's sources: each script is read once, by whichever thread first
// needs it, with the constants of fpmkunit it uses.
//
// Thread-safe. A script read is never changed again: what Script gives
// lives as long as this object. The file system a caller passes is used
// on its thread alone, while it reads.
#ifndef TARNWICK_ENGINE_FPMAKE_SCRIPTS_H_
#define TARNWICK_ENGINE_FPMAKE_SCRIPTS_H_

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "project/fpmake_script.h"

namespace tarnwick {

class TFpMakeScripts {
 public:
  // Scripts of the tree `fpc_source`, for the system `os` and processor
  // `cpu`.
  TFpMakeScripts(std::string fpc_source, std::string os, std::string cpu);
  TFpMakeScripts(const TFpMakeScripts&) = delete;
  TFpMakeScripts& operator=(const TFpMakeScripts&) = delete;

  // The packages the script of packages/`folder` describes, read through
  // `fs` when no thread has read it yet; none when it cannot be read.
  const std::vector<TFpMakePackage>& Script(TFileSystem& fs,
                                            const std::string& folder);
  // Whether the script of packages/`folder` has been read.
  bool Read(const std::string& folder);

 private:
  const std::string fpc_source_, os_, cpu_;
  std::mutex mutex_;
  // Guarded by mutex_.
  bool constants_read_ = false;
  TFpMakeConstants constants_;
  std::map<std::string, std::unique_ptr<const std::vector<TFpMakePackage>>>
      scripts_;  // by folder
};

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_FPMAKE_SCRIPTS_H_
