// What reading a project's settings asked of the world around it, with
// the answers: every question put to the file system (is this a file, what
// stamp has it, which host path does this name) and to the process's
// environment (a variable, where a program lies). The readers depend on
// those answers alone, so while every question still gets the answer it
// got, reading the settings again would give the same settings.
//
// TAskingFileSystem and TAskingEnvironment pass each call on to the real
// ones and note its question in a TSettingsQuestions, which they do not
// own and which must outlive them. A file read or a folder listed is noted
// as the question of its stamp, asked before the reading: a change made
// meanwhile then shows as another answer. What cannot be asked again
// surely spoils the record, which is then not to be kept: a write, a
// folder whose stamp this file system cannot tell, a file changed so
// recently that it may change again within the same stamp, or one question
// answered two ways during the reading.
#ifndef TARNWICK_ENGINE_SETTINGS_QUESTIONS_H_
#define TARNWICK_ENGINE_SETTINGS_QUESTIONS_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file_system.h"
#include "project/process_environment.h"

namespace tarnwick {

struct TSettingsQuestion {
  enum class TKind : uint8_t {
    kIsFile,         // FileExists
    kAsSpelled,      // FileExistsAsSpelled
    kFileStamp,      // StampOf, and every read of a file
    kFolderStamp,    // FolderStampOf, and every listing of a folder
    kFolderExists,   // FolderExists
    kRealPath,       // RealPath
    kCurrentDir,     // GetCurrentDir (no subject)
    kFromHost,       // FromHostPath
    kToHost,         // ToHostPath
    kVariable,       // an environment variable
    kProgramFolder,  // where an installed program lies
    kFpcVersion,     // the installed fpc's version (no subject)
  };
  static constexpr int kKinds = static_cast<int>(TKind::kFpcVersion) + 1;

  TKind kind = TKind::kIsFile;
  std::string subject;  // the path, or the variable's or program's name
  // The answer: yes/no, or whether the stamp could be told or the
  // variable is set; a text answer; a stamp answer.
  bool yes = false;
  std::string text;
  TFileSystem::TStamp stamp;
  // A "no" to whether a path is a file or a folder (or the stamp of a
  // path that is not there) may come with its proof: the deepest folder above
  // the path that exists, with the stamp it had when it held no entry named as
  // the path's next part (in any letter case, a link included). While that
  // folder keeps its stamp, the answer stays "no" without asking again, which
  // for a path that is not there may mean listing folders. "" when there is no
  // proof.
  std::string absent_below;
  TFileSystem::TStamp absent_stamp;

  bool operator==(const TSettingsQuestion&) const = default;
};

// Whether `a` and `b` are one question with one answer, whatever proof
// either carries.
bool SameAnswer(const TSettingsQuestion& a, const TSettingsQuestion& b);

// Asks `kind` of `subject` now: the question with its answer.
TSettingsQuestion AskSettingsQuestion(TSettingsQuestion::TKind kind,
                                      std::string_view subject, TFileSystem& fs,
                                      const TProcessEnvironment& env);

// Whether every one of `questions` gets the same answer from `fs` and
// `env` now. A "no" whose proof still holds is not asked again.
bool AnswersStillHold(const std::vector<TSettingsQuestion>& questions,
                      TFileSystem& fs, const TProcessEnvironment& env);

class TSettingsQuestions {
 public:
  // `started_ns`: when the reading began (nanoseconds of the system
  // clock); a file or folder changed less than `recent_ns` before it
  // spoils the record.
  TSettingsQuestions(int64_t started_ns, int64_t recent_ns);

  // Notes `question` once, however often it is asked.
  void Note(TSettingsQuestion question);
  void Spoil() { keepable_ = false; }

  bool keepable() const { return keepable_; }
  const std::vector<TSettingsQuestion>& all() const { return questions_; }

 private:
  std::vector<TSettingsQuestion> questions_;
  std::unordered_map<std::string, size_t> index_;  // kind and subject
  int64_t since_ns_;
  bool keepable_ = true;
};

class TAskingFileSystem : public TFileSystem {
 public:
  // `fs` and `env` answer, and `questions` notes; all must outlive this.
  TAskingFileSystem(TFileSystem& fs, const TProcessEnvironment& env,
                    TSettingsQuestions* questions);

  std::unique_ptr<TFileProbe> NewProbe() override;
  bool FileExistsAsSpelled(std::string_view windows_path) override;
  bool ListFolder(std::string_view windows_path,
                  std::vector<TFolderEntry>* entries) override;
  bool ListFolderLinksUnresolved(std::string_view windows_path,
                                 std::vector<TFolderEntry>* entries) override;
  bool ReadFile(std::string_view windows_path, std::string* contents) override;
  TReadResult ReadFileIfChanged(std::string_view windows_path, TStamp* stamp,
                                std::string* contents) override;
  TReadResult ReadFileUpTo(std::string_view windows_path, int64_t max_size,
                           TStamp* stamp, std::string* contents) override;
  TReadResult ReadFileInto(std::string_view windows_path, int64_t max_size,
                           TStamp* stamp, TReadBuffer* buffer) override;
  bool StampOf(std::string_view windows_path, TStamp* stamp) override;
  bool FolderStampOf(std::string_view windows_path, TStamp* stamp) override;
  void WillRead(std::string_view windows_path) override;
  bool WriteFile(std::string_view windows_path,
                 std::string_view contents) override;
  TWriteResult WriteFileWith(std::string_view windows_path,
                             std::string_view contents,
                             const TWriteOptions& options) override;
  TWriteResult PrepareWrite(std::string_view windows_path,
                            std::string_view contents,
                            const TWriteOptions& options,
                            TPreparedWrite* prepared) override;
  std::vector<TWriteResult> CommitWrites(
      const std::vector<TPreparedWrite>& prepared) override;
  void DiscardWrites(const std::vector<TPreparedWrite>& prepared) override;
  bool FolderExists(std::string_view windows_path) override;
  bool ListSubfolders(std::string_view windows_path,
                      std::vector<std::string>* names) override;
  std::string RealPath(std::string_view windows_path) override;
  std::string GetCurrentDir() override;
  void SetCurrentDir(std::string_view windows_path) override;
  std::string FromHostPath(std::string_view host_path) override;
  std::string ToHostPath(std::string_view windows_path) override;

 private:
  class TProbe;

  const TSettingsQuestion& Ask(TSettingsQuestion::TKind kind,
                               std::string_view subject);

  TFileSystem& fs_;
  const TProcessEnvironment& env_;
  TSettingsQuestions* questions_;
  TSettingsQuestion last_;
};

class TAskingEnvironment : public TProcessEnvironment {
 public:
  // `fs` and `env` answer, and `questions` notes; all must outlive this.
  TAskingEnvironment(TFileSystem& fs, const TProcessEnvironment& env,
                     TSettingsQuestions* questions);

  bool Get(std::string_view name, std::string* value) const override;
  std::string ProgramFolder(std::string_view program) const override;
  std::string FpcVersion() const override;

 private:
  TSettingsQuestion Ask(TSettingsQuestion::TKind kind,
                        std::string_view subject) const;

  TFileSystem& fs_;
  const TProcessEnvironment& env_;
  TSettingsQuestions* questions_;
};

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_SETTINGS_QUESTIONS_H_
