#include "cli/replace_writes.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "cli/failure_text.h"
#include "cli/file_edits.h"
#include "cli/occurrences.h"
#include "cli/project_units.h"
#include "cli/stale_temp_files.h"
#include "cli/usage.h"
#include "platform/file_system.h"

namespace tarnwick {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;

std::string Plural(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

struct TReadFile {
  std::string contents;
  TFileSystem::TStamp stamp;
};

// Leaves `p` as it was, reporting `why`.
void Leave(const TFilePlan& p, const std::string& why, const TConsole& console,
           TReplaceTally& tally) {
  ReportFailure(why, console.err);
  tally.failed = true;
  tally.skipped += p.chosen.size();
}

// Counts a write of `p` that went through, or reports why it did not.
void TallyWrite(const TFilePlan& p, const TFileSystem::TWriteResult& result,
                const TConsole& console, TReplaceTally& tally) {
  switch (result.status) {
    case TFileSystem::TWriteStatus::kWritten:
      ++tally.files_changed;
      tally.replaced += p.chosen.size();
      return;
    case TFileSystem::TWriteStatus::kFailed:
      return Leave(p, FileFailureText(p.host_path, result.error), console,
                   tally);
    case TFileSystem::TWriteStatus::kHardLinked:
      return Leave(p,
                   p.host_path +
                       ": has other hard links; left as it was (--break-links "
                       "replaces it by a file of its own)",
                   console, tally);
    case TFileSystem::TWriteStatus::kChanged:
      return Leave(p,
                   p.host_path +
                       ": changed by another program meanwhile; left as it was",
                   console, tally);
  }
}

// Makes (or, under --dry-run, shows) one file's chosen replacements. The
// file is read again now, under the run's lock, and must still hold the
// found text at every chosen place. Its new version is only prepared: it
// takes its place with the others' (WriteReplacements), and only if
// nobody changed the file since this read. True when it was prepared.
// `read` (when given) gets what the file held and its stamp.
bool PreparePlan(TFilePlan& p, const TReplaceRequest& request,
                 const TConsole& console, TReplaceTally& tally,
                 TFileSystem::TPreparedWrite* prepared,
                 TReadFile* read = nullptr) {
  TFileSystem& fs = FileSystem();
  std::sort(p.chosen.begin(), p.chosen.end());
  TReadFile own;
  if (read == nullptr) read = &own;
  std::string& contents = read->contents;
  TFileSystem::TStamp& stamp = read->stamp;
  if (fs.ReadFileIfChanged(p.file_name, &stamp, &contents) !=
      TFileSystem::TReadResult::kRead) {
    Leave(p, FileFailureText(p.host_path, errno), console, tally);
    return false;
  }
  // The replacement in the file's own encoding: a Windows-1252 file is
  // never given bytes of another, nor the text found in lines of both.
  TEditSet edits{{}, p.chosen.front().second.size(), {}};
  const char* refused = nullptr;
  for (const auto& chosen : p.chosen) {
    if (chosen.second.size() != edits.find_size) {
      refused = "the text was found in lines of two encodings";
    }
  }
  if (!refused &&
      !ReplacementFor(contents, request.replace, &edits.replacement)) {
    refused = "the replacement has no Windows-1252 form";
  }
  if (refused) {
    Leave(p, p.host_path + ": " + refused + "; left as it was", console, tally);
    return false;
  }
  bool unchanged = !p.searched || contents == *p.searched;
  for (const auto& [offset, found] : p.chosen) {
    unchanged = unchanged && offset + found.size() <= contents.size() &&
                contents.compare(offset, found.size(), found) == 0;
    edits.offsets.push_back(offset);
  }
  if (!unchanged) {
    Leave(p, p.host_path + " changed while searching; left as it was", console,
          tally);
    return false;
  }
  if (request.dry_run) {
    std::string diff = UnifiedDiff(p.host_path, contents, edits);
    std::fwrite(diff.data(), 1, diff.size(), console.out);
    tally.replaced += p.chosen.size();
    if (!diff.empty()) ++tally.files_changed;
    return false;
  }
  std::string changed = ApplyEdits(contents, edits);
  if (changed == contents) {  // nothing to write: the same bytes
    tally.replaced += p.chosen.size();
    return false;
  }
  TFileSystem::TWriteOptions options;
  options.break_hard_links = request.break_links;
  options.expect = &stamp;
  TFileSystem::TWriteResult result =
      fs.PrepareWrite(p.file_name, changed, options, prepared);
  if (result.status == TFileSystem::TWriteStatus::kWritten) return true;
  TallyWrite(p, result, console, tally);
  return false;
}

void PrintSummary(const TReplaceRequest& request, const TConsole& console,
                  TReplaceTally& tally) {
  std::string summary =
      Plural(tally.replaced, "occurrence", "occurrences") +
      (request.dry_run ? " would be replaced, " : " replaced, ") +
      std::to_string(tally.skipped) + " skipped, " +
      Plural(tally.files_changed, "file", "files") +
      (request.dry_run ? " would change\n" : " changed\n");
  FILE* summary_stream = request.dry_run ? console.err : console.out;
  std::fflush(console.out);
  std::fwrite(summary.data(), 1, summary.size(), summary_stream);
  if (std::fflush(console.out) != 0) tally.failed = true;
}

}  // namespace

TFileKey FileKeyOf(const std::string& host_path) {
  struct stat st;
  if (stat(host_path.c_str(), &st) == 0) return {st.st_dev, st.st_ino, ""};
  return {0, 0, host_path};
}

void LockProjectFolder(const std::string& project_argument, FILE* err,
                       std::optional<TProjectLock>* lock) {
  std::string project =
      FileSystem().ToHostPath(ProjectFileArgument(project_argument));
  size_t slash = project.rfind('/');
  if (slash != std::string::npos)
    lock->emplace(slash == 0 ? "/" : project.substr(0, slash), err);
}

void RemoveStaleTempFilesIn(const std::vector<std::string>& host_folders) {
  std::set<std::string> done;
  for (const std::string& folder : host_folders) {
    if (!folder.empty() && done.insert(folder).second)
      RemoveStaleTempFiles(folder);
  }
}

int WriteReplacements(std::vector<TFilePlan>& plans,
                      const TReplaceRequest& request, const TConsole& console,
                      TReplaceTally& tally) {
  // Every new version is prepared first, then all are flushed to disk at
  // once and put in place: one flush instead of one per file.
  std::vector<const TFilePlan*> pending;
  std::vector<TFileSystem::TPreparedWrite> prepared;
  for (TFilePlan& p : plans) {
    if (p.chosen.empty()) continue;
    TFileSystem::TPreparedWrite write;
    if (PreparePlan(p, request, console, tally, &write)) {
      pending.push_back(&p);
      prepared.push_back(std::move(write));
    }
  }
  std::vector<TFileSystem::TWriteResult> results =
      FileSystem().CommitWrites(prepared);
  for (size_t i = 0; i < pending.size(); ++i)
    TallyWrite(*pending[i], results[i], console, tally);
  PrintSummary(request, console, tally);
  return tally.failed ? kFailed : kDone;
}

bool WriteAllOrNothing(std::vector<TFilePlan>& plans,
                       const TReplaceRequest& request, const TConsole& console,
                       TReplaceTally& tally) {
  TFileSystem& fs = FileSystem();
  std::vector<TFilePlan*> pending;
  std::vector<TReadFile> reads;
  std::vector<TFileSystem::TPreparedWrite> prepared;
  for (TFilePlan& p : plans) {
    if (p.chosen.empty()) continue;
    TFileSystem::TPreparedWrite write;
    TReadFile read;
    if (PreparePlan(p, request, console, tally, &write, &read)) {
      pending.push_back(&p);
      reads.push_back(std::move(read));
      prepared.push_back(std::move(write));
    }
  }
  auto give_up = [&]() {
    fs.DiscardWrites(prepared);
    tally.replaced = 0;
    tally.files_changed = 0;
    tally.failed = true;
    return false;
  };
  if (tally.failed) return give_up();
  if (request.dry_run) return true;
  // Every file once more, right before any is replaced: one changed now
  // stops them all, while nothing is lost yet.
  for (size_t i = 0; i < pending.size(); ++i) {
    TFileSystem::TStamp stamp = reads[i].stamp;
    std::string ignored;
    if (fs.ReadFileIfChanged(pending[i]->file_name, &stamp, &ignored) !=
        TFileSystem::TReadResult::kUnchanged) {
      Leave(*pending[i],
            pending[i]->host_path +
                ": changed by another program meanwhile; left as it was",
            console, tally);
      return give_up();
    }
  }
  std::vector<TFileSystem::TWriteResult> results = fs.CommitWrites(prepared);
  bool all = true;
  for (const TFileSystem::TWriteResult& r : results)
    all = all && r.status == TFileSystem::TWriteStatus::kWritten;
  if (all) {
    for (const TFilePlan* p : pending) {
      ++tally.files_changed;
      tally.replaced += p->chosen.size();
    }
    return true;
  }
  // One could not take its place after the others did (a change in the
  // last instant): those that did get their old contents back.
  for (size_t i = 0; i < pending.size(); ++i) {
    if (results[i].status != TFileSystem::TWriteStatus::kWritten)
      TallyWrite(*pending[i], results[i], console, tally);
  }
  for (size_t i = 0; i < pending.size(); ++i) {
    if (results[i].status != TFileSystem::TWriteStatus::kWritten) continue;
    TFileSystem::TWriteOptions options;
    const TFileSystem::TWriteResult undone =
        fs.WriteFileWith(pending[i]->file_name, reads[i].contents, options);
    if (undone.status != TFileSystem::TWriteStatus::kWritten) {
      ReportFailure(FileFailureText(pending[i]->host_path, undone.error) +
                        " (it could not be put back as it was)",
                    console.err);
    } else {
      ReportFailure(pending[i]->host_path + ": put back as it was",
                    console.err);
    }
  }
  tally.replaced = 0;
  tally.files_changed = 0;
  tally.failed = true;
  return false;
}

}  // namespace tarnwick
