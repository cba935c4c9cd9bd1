/*
 * Serves project settings from a file in the cache folder when every question their reading asked
 * of the file system and the environment still gets the same answer; otherwise it reads them
 * afresh through asking wrappers that record those questions. Both the file's name and its
 * contents are tied to a key built from the project, the program and the choices. A fresh reading
 * is written back only when it succeeded and all its questions are keepable.
 */
#include "engine/settings_cache.h"

#include <chrono>
#include <utility>

#include "engine/byte_codec.h"
#include "engine/scan_cache.h"
#include "engine/settings_questions.h"
#include "engine/settings_store.h"
#include "project/paths.h"

namespace tarnwick {

namespace {

// A settings file larger than this is not ours to read.
constexpr int64_t kMaxSettingsFileSize = int64_t{64} << 20;

// Everything besides the files and the environment that a reading of the
// settings depends on.
std::string KeyOf(const std::string& project, const std::string& program,
                  const TProjectChoices& choices) {
  // The fields go in a fixed order, and the format version is among them, so a change of format
  // gives a new key. The environment is left out because the recorded questions cover it.
  std::string key;
  AddKeyField(&key, "version", std::to_string(kSettingsFileVersion));
  AddKeyField(&key, "program", program);
  AddKeyField(&key, "project", project);
  AddKeyField(&key, "build-mode", choices.build_mode);
  AddKeyField(&key, "config", choices.config);
  AddKeyField(&key, "platform", choices.platform);
  AddKeyField(&key, "lazarus", choices.lazarus_dir);
  for (const std::string& option : choices.compiler_options)
    AddKeyField(&key, "option", option);
  AddKeyField(&key, "options-dir", choices.options_dir);
  const TCompilerInfo& c = choices.compiler;
  AddKeyField(&key, "fpc", c.fpc ? "1" : "0");
  AddKeyField(&key, "os", c.os);
  AddKeyField(&key, "cpu", c.cpu);
  AddKeyField(&key, "fpc-version", c.version);
  AddKeyField(&key, "fpc-full-version", c.full_version);
  AddKeyField(&key, "fpc-date", c.date);
  AddKeyField(&key, "subarch", c.subarch);
  AddKeyField(&key, "abi", c.abi);
  AddKeyField(&key, "compiler-dir", c.compiler_dir);
  for (const std::string& symbol : c.symbols)
    AddKeyField(&key, "symbol", symbol);
  return key;
}

// Wall-clock nanoseconds since the epoch, on the same scale as file mtimes, so that stamps too
// recent to trust can be recognised.
int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

TSettingsCache::TSettingsCache(TFileSystem& fs, std::string folder,
                               std::string program)
    : fs_(fs), folder_(std::move(folder)), program_(std::move(program)) {}

TProjectReadStatus TSettingsCache::Read(
    const std::string& project, const TProjectChoices& choices,
    TProjectConfig* config, const TWarningSink& warn, std::string* detail,
    const std::function<void()>& before_reading) {
  // With no cache folder the settings are always read and nothing is written, but before_reading
  // is still called.
  if (folder_.empty()) {
    if (before_reading) before_reading();
    return ReadProjectSettings(fs_, project, choices, config, warn, detail);
  }
  const std::string key = KeyOf(project, program_, choices);
  // The file name comes from the key, and DecodeSettingsFile also checks the key stored inside, so
  // a file written for another key is read over.
  const std::string file = JoinPath(folder_, CacheFileName("settings", key));
  const TProcessEnvironment& env = choices.environment != nullptr
                                       ? *choices.environment
                                       : ProcessEnvironment();
  std::string bytes;
  TFileSystem::TStamp stamp;
  TSettingsRecord record;
  // Any failure here falls through to a fresh reading: a missing or oversized file, bytes that do
  // not decode or carry another key, or any answer that has changed.
  if (fs_.ReadFileUpTo(file, kMaxSettingsFileSize, &stamp, &bytes) ==
          TFileSystem::TReadResult::kRead &&
      DecodeSettingsFile(bytes, key, &record) &&
      AnswersStillHold(record.questions, fs_, env)) {
    // Counts readings taken from the cache; reused() reports it.
    ++reused_;
    *config = std::move(record.config);
    // Replays the kept warnings, so a kept reading warns just as a fresh one would.
    for (const TKeptWarning& w : record.warnings) {
      if (warn) warn(w.host_path, w.line, w.text);
    }
    return TProjectReadStatus::kRead;
  }

  if (before_reading) before_reading();
  // Clears anything a decoded record left behind when its answers no longer held.
  record = TSettingsRecord();
  // Stamps newer than now minus kRecentNs could still change within the clock's tick; they make
  // the record unkeepable.
  TSettingsQuestions questions(NowNs(), TScanCache::kRecentNs);
  TAskingFileSystem asking_fs(fs_, env, &questions);
  TAskingEnvironment asking_env(fs_, env, &questions);
  // The choices are copied with the environment swapped for the asking one so that variable
  // lookups get recorded; the key was already built from the caller's choices.
  TProjectChoices asking_choices = choices;
  asking_choices.environment = &asking_env;
  // The sink both records each warning for the file and forwards it to the caller's sink.
  const TProjectReadStatus status = ReadProjectSettings(
      asking_fs, project, asking_choices, config,
      [&](const std::string& host_path, int line, const std::string& text) {
        record.warnings.push_back({host_path, line, text});
        if (warn) warn(host_path, line, text);
      },
      detail);
  // A failed or unkeepable reading returns its status without writing, which leaves any older file
  // in place; *config may still have been filled.
  if (status != TProjectReadStatus::kRead || !questions.keepable())
    return status;
  record.config = *config;
  record.questions = questions.all();
  TFileSystem::TWriteOptions options;
  options.replace_link = true;  // the cache's own file, never a link's target
  options.durable = false;      // a lost or damaged file is only read over
  // A cache that cannot be written only costs the next run a reading.
  fs_.WriteFileWith(file, EncodeSettingsFile(key, record), options);
  return status;
}

}  // namespace tarnwick
