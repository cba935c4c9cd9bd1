#include "engine/settings_questions.h"

#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/upcase.h"
#include "project/paths.h"

namespace tarnwick {

namespace {

using TKind = TSettingsQuestion::TKind;

// The text answer of a stamp that this file system cannot tell: such a
// question cannot be asked again to any use.
constexpr char kUnknowable[] = "?";

void AskStamp(bool folder, std::string_view subject, TFileSystem& fs,
              TSettingsQuestion* q) {
  errno = 0;
  q->yes = folder ? fs.FolderStampOf(subject, &q->stamp)
                  : fs.StampOf(subject, &q->stamp);
  if (!q->yes) {
    if (errno == ENOSYS) q->text = kUnknowable;
    q->stamp = TFileSystem::TStamp();
  }
}

}  // namespace

class TAskingFileSystem::TProbe : public TFileProbe {
 public:
  TProbe(TAskingFileSystem& fs, std::string current_dir)
      : fs_(fs), current_dir_(std::move(current_dir)) {}
  bool IsFile(std::string_view windows_path) override {
    return fs_.Ask(TKind::kIsFile, windows_path).yes;
  }
  std::string CurrentDir() const override { return current_dir_; }

 private:
  TAskingFileSystem& fs_;
  std::string current_dir_;
};

namespace {

// Puts the answer that `fs` and `env` give now to `q`'s question into `q`
// (its subject stays): a reused question keeps its text's room. `*probe`
// answers whether a path is a file, and is made on first use.
void Answer(TSettingsQuestion* q, TFileSystem& fs,
            const TProcessEnvironment& env,
            std::unique_ptr<TFileProbe>* probe) {
  q->yes = false;
  q->text.clear();
  q->stamp = TFileSystem::TStamp();
  const std::string_view subject = q->subject;
  switch (q->kind) {
    case TKind::kIsFile:
      if (!*probe) *probe = fs.NewProbe();
      q->yes = (*probe)->IsFile(subject);
      break;
    case TKind::kAsSpelled:
      q->yes = fs.FileExistsAsSpelled(subject);
      break;
    case TKind::kFileStamp:
    case TKind::kFolderStamp:
      AskStamp(q->kind == TKind::kFolderStamp, subject, fs, q);
      break;
    case TKind::kFolderExists:
      q->yes = fs.FolderExists(subject);
      break;
    case TKind::kRealPath:
      q->text = fs.RealPath(subject);
      break;
    case TKind::kCurrentDir:
      q->text = fs.GetCurrentDir();
      break;
    case TKind::kFromHost:
      q->text = fs.FromHostPath(subject);
      break;
    case TKind::kToHost:
      q->text = fs.ToHostPath(subject);
      break;
    case TKind::kVariable:
      q->yes = env.Get(subject, &q->text);
      if (!q->yes) q->text.clear();
      break;
    case TKind::kProgramFolder:
      q->text = env.ProgramFolder(subject);
      break;
    case TKind::kFpcVersion:
      q->text = env.FpcVersion();
      break;
  }
}

// Whether the "no" of `q` can carry a proof (TSettingsQuestion): one to
// whether a path is there, or a stamp of a path that was not there.
bool AbsenceProvable(const TSettingsQuestion& q) {
  if (q.yes) return false;
  switch (q.kind) {
    case TKind::kIsFile:
    case TKind::kAsSpelled:
    case TKind::kFolderExists:
      return true;
    case TKind::kFileStamp:
    case TKind::kFolderStamp:
      return q.text.empty();  // not a stamp this file system cannot tell
    default:
      return false;
  }
}

bool IsAsciiText(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The proof of a "no" about `path` (absolute, Windows form) into `*q`,
// when there is one.
void ProveAbsence(std::string_view path, TFileSystem& fs,
                  TSettingsQuestion* q) {
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return;
  std::string_view below = path;
  std::string_view folder = FolderPartOf(below);
  while (!folder.empty() && folder != below && !fs.FolderExists(folder)) {
    below = folder;
    folder = FolderPartOf(below);
  }
  if (folder.empty() || folder == below) return;
  // `below` lies in `folder`: its last part is the name to look for there.
  const std::string_view name = FileNameOf(below);
  // Letter case beyond ASCII is left to the file system to tell.
  if (name.empty() || !IsAsciiText(name)) return;
  TFileSystem::TStamp stamp;
  std::vector<TFolderEntry> entries;
  // The stamp first: an entry made meanwhile changes it.
  if (!fs.FolderStampOf(folder, &stamp) ||
      !fs.ListFolderLinksUnresolved(folder, &entries)) {
    return;
  }
  for (const TFolderEntry& entry : entries) {
    if (!IsAsciiText(entry.name) || SameText(entry.name, name)) return;
  }
  q->absent_below = folder;
  q->absent_stamp = stamp;
}

}  // namespace

bool SameAnswer(const TSettingsQuestion& a, const TSettingsQuestion& b) {
  return a.kind == b.kind && a.subject == b.subject && a.yes == b.yes &&
         a.text == b.text && a.stamp == b.stamp;
}

TSettingsQuestion AskSettingsQuestion(TKind kind, std::string_view subject,
                                      TFileSystem& fs,
                                      const TProcessEnvironment& env) {
  TSettingsQuestion q;
  q.kind = kind;
  q.subject = subject;
  std::unique_ptr<TFileProbe> probe;
  Answer(&q, fs, env, &probe);
  return q;
}

bool AnswersStillHold(const std::vector<TSettingsQuestion>& questions,
                      TFileSystem& fs, const TProcessEnvironment& env) {
  // One question asked over and over: its subject is the only copy made.
  TSettingsQuestion now;
  TFileSystem::TStamp stamp;
  // One probe for every file asked about: the folders cannot change
  // between questions any more than during one.
  std::unique_ptr<TFileProbe> probe;
  for (const TSettingsQuestion& q : questions) {
    if (!q.absent_below.empty() && fs.FolderStampOf(q.absent_below, &stamp) &&
        stamp == q.absent_stamp) {
      continue;
    }
    now.kind = q.kind;
    now.subject.assign(q.subject);
    Answer(&now, fs, env, &probe);
    if (!SameAnswer(now, q)) return false;
  }
  return true;
}

TSettingsQuestions::TSettingsQuestions(int64_t started_ns, int64_t recent_ns)
    : since_ns_(started_ns - recent_ns) {}

void TSettingsQuestions::Note(TSettingsQuestion question) {
  if (question.text == kUnknowable && !question.yes &&
      (question.kind == TKind::kFileStamp ||
       question.kind == TKind::kFolderStamp)) {
    keepable_ = false;
  }
  // A stamp from within the file system's clock tick may stay while the
  // file changes again.
  if (question.yes && question.stamp.mtime_ns > since_ns_) keepable_ = false;
  std::string key(1, static_cast<char>(question.kind));
  key += question.subject;
  // A proof from within the clock tick may miss a change made in it.
  if (!question.absent_below.empty() &&
      question.absent_stamp.mtime_ns > since_ns_) {
    question.absent_below.clear();
    question.absent_stamp = TFileSystem::TStamp();
  }
  auto [it, inserted] = index_.try_emplace(std::move(key), questions_.size());
  if (!inserted) {
    if (!SameAnswer(questions_[it->second], question)) keepable_ = false;
    return;
  }
  questions_.push_back(std::move(question));
}

TAskingFileSystem::TAskingFileSystem(TFileSystem& fs,
                                     const TProcessEnvironment& env,
                                     TSettingsQuestions* questions)
    : fs_(fs), env_(env), questions_(questions) {}

const TSettingsQuestion& TAskingFileSystem::Ask(TKind kind,
                                                std::string_view subject) {
  last_ = AskSettingsQuestion(kind, subject, fs_, env_);
  if (AbsenceProvable(last_)) ProveAbsence(subject, fs_, &last_);
  questions_->Note(last_);
  return last_;
}

std::unique_ptr<TFileProbe> TAskingFileSystem::NewProbe() {
  return std::make_unique<TProbe>(*this, GetCurrentDir());
}

bool TAskingFileSystem::FileExistsAsSpelled(std::string_view windows_path) {
  return Ask(TKind::kAsSpelled, windows_path).yes;
}

bool TAskingFileSystem::ListFolder(std::string_view windows_path,
                                   std::vector<TFolderEntry>* entries) {
  Ask(TKind::kFolderStamp, windows_path);
  return fs_.ListFolder(windows_path, entries);
}

// A link the caller follows goes through IsFile or FolderExists, which ask
// their own questions: its target may change while the folder does not.
bool TAskingFileSystem::ListFolderLinksUnresolved(
    std::string_view windows_path, std::vector<TFolderEntry>* entries) {
  Ask(TKind::kFolderStamp, windows_path);
  return fs_.ListFolderLinksUnresolved(windows_path, entries);
}

bool TAskingFileSystem::ReadFile(std::string_view windows_path,
                                 std::string* contents) {
  Ask(TKind::kFileStamp, windows_path);
  return fs_.ReadFile(windows_path, contents);
}

TFileSystem::TReadResult TAskingFileSystem::ReadFileIfChanged(
    std::string_view windows_path, TStamp* stamp, std::string* contents) {
  Ask(TKind::kFileStamp, windows_path);
  return fs_.ReadFileIfChanged(windows_path, stamp, contents);
}

TFileSystem::TReadResult TAskingFileSystem::ReadFileUpTo(
    std::string_view windows_path, int64_t max_size, TStamp* stamp,
    std::string* contents) {
  Ask(TKind::kFileStamp, windows_path);
  return fs_.ReadFileUpTo(windows_path, max_size, stamp, contents);
}

TFileSystem::TReadResult TAskingFileSystem::ReadFileInto(
    std::string_view windows_path, int64_t max_size, TStamp* stamp,
    TReadBuffer* buffer) {
  Ask(TKind::kFileStamp, windows_path);
  return fs_.ReadFileInto(windows_path, max_size, stamp, buffer);
}

bool TAskingFileSystem::StampOf(std::string_view windows_path, TStamp* stamp) {
  const TSettingsQuestion& q = Ask(TKind::kFileStamp, windows_path);
  *stamp = q.stamp;
  if (!q.yes) errno = ENOENT;
  return q.yes;
}

bool TAskingFileSystem::FolderStampOf(std::string_view windows_path,
                                      TStamp* stamp) {
  const TSettingsQuestion& q = Ask(TKind::kFolderStamp, windows_path);
  *stamp = q.stamp;
  if (!q.yes) errno = q.text == kUnknowable ? ENOSYS : ENOENT;
  return q.yes;
}

void TAskingFileSystem::WillRead(std::string_view windows_path) {
  fs_.WillRead(windows_path);
}

// Readers only read; a write would be a change the answers cannot show.
bool TAskingFileSystem::WriteFile(std::string_view windows_path,
                                  std::string_view contents) {
  questions_->Spoil();
  return fs_.WriteFile(windows_path, contents);
}

TFileSystem::TWriteResult TAskingFileSystem::WriteFileWith(
    std::string_view windows_path, std::string_view contents,
    const TWriteOptions& options) {
  questions_->Spoil();
  return fs_.WriteFileWith(windows_path, contents, options);
}

TFileSystem::TWriteResult TAskingFileSystem::PrepareWrite(
    std::string_view windows_path, std::string_view contents,
    const TWriteOptions& options, TPreparedWrite* prepared) {
  questions_->Spoil();
  return fs_.PrepareWrite(windows_path, contents, options, prepared);
}

std::vector<TFileSystem::TWriteResult> TAskingFileSystem::CommitWrites(
    const std::vector<TPreparedWrite>& prepared) {
  questions_->Spoil();
  return fs_.CommitWrites(prepared);
}

void TAskingFileSystem::DiscardWrites(
    const std::vector<TPreparedWrite>& prepared) {
  fs_.DiscardWrites(prepared);
}

bool TAskingFileSystem::FolderExists(std::string_view windows_path) {
  return Ask(TKind::kFolderExists, windows_path).yes;
}

bool TAskingFileSystem::ListSubfolders(std::string_view windows_path,
                                       std::vector<std::string>* names) {
  Ask(TKind::kFolderStamp, windows_path);
  return fs_.ListSubfolders(windows_path, names);
}

std::string TAskingFileSystem::RealPath(std::string_view windows_path) {
  return Ask(TKind::kRealPath, windows_path).text;
}

std::string TAskingFileSystem::GetCurrentDir() {
  return Ask(TKind::kCurrentDir, "").text;
}

void TAskingFileSystem::SetCurrentDir(std::string_view windows_path) {
  questions_->Spoil();
  fs_.SetCurrentDir(windows_path);
}

std::string TAskingFileSystem::FromHostPath(std::string_view host_path) {
  return Ask(TKind::kFromHost, host_path).text;
}

std::string TAskingFileSystem::ToHostPath(std::string_view windows_path) {
  return Ask(TKind::kToHost, windows_path).text;
}

TAskingEnvironment::TAskingEnvironment(TFileSystem& fs,
                                       const TProcessEnvironment& env,
                                       TSettingsQuestions* questions)
    : fs_(fs), env_(env), questions_(questions) {}

TSettingsQuestion TAskingEnvironment::Ask(TKind kind,
                                          std::string_view subject) const {
  TSettingsQuestion q = AskSettingsQuestion(kind, subject, fs_, env_);
  questions_->Note(q);
  return q;
}

bool TAskingEnvironment::Get(std::string_view name, std::string* value) const {
  TSettingsQuestion q = Ask(TKind::kVariable, name);
  if (q.yes) *value = std::move(q.text);
  return q.yes;
}

std::string TAskingEnvironment::ProgramFolder(std::string_view program) const {
  return Ask(TKind::kProgramFolder, program).text;
}

std::string TAskingEnvironment::FpcVersion() const {
  return Ask(TKind::kFpcVersion, "").text;
}

}  // namespace tarnwick
