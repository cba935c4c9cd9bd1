// The settings cache's file as bytes: a project's settings as read once,
// the warnings the reading gave, and the questions it asked with their
// answers (engine/settings_questions.h), for the reading the file's key
// names (the project, the user's choices, the compiler, the program).
//
// Framed as every cache file of the engine (engine/byte_codec.h): a file
// of another version or key, cut short or damaged anywhere decodes to
// nothing, and the caller reads the settings again. Plain functions of
// bytes; the caller owns what they return.
#ifndef TARNWICK_ENGINE_SETTINGS_STORE_H_
#define TARNWICK_ENGINE_SETTINGS_STORE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings_questions.h"
#include "project/project_config.h"

namespace tarnwick {

// Bumped whenever the bytes, or what a reading of settings gives, change.
constexpr uint32_t kSettingsFileVersion = 3;

struct TKeptWarning {
  std::string host_path;
  int line = 0;
  std::string text;
  bool operator==(const TKeptWarning&) const = default;
};

struct TSettingsRecord {
  TProjectConfig config;
  std::vector<TKeptWarning> warnings;
  std::vector<TSettingsQuestion> questions;
  bool operator==(const TSettingsRecord&) const = default;
};

std::string EncodeSettingsFile(std::string_view key,
                               const TSettingsRecord& record);

// What `bytes` hold into `*record` (replacing it) when they are a whole,
// undamaged file of this version for `key`; false, with `*record` empty,
// otherwise.
bool DecodeSettingsFile(std::string_view bytes, std::string_view key,
                        TSettingsRecord* record);

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_SETTINGS_STORE_H_
