// The file system as the server's engine sees it: the editor's open
// documents over the files on disk. A document's text is served in place
// of the file's (also when no such file exists yet), with a stamp that
// changes with every new text, so whatever keys a cache by stamps sees an
// edit as a change; everything else goes to the wrapped file system, but
// for a folder's stamp, which it cannot tell (an open document may be new
// in the folder).
//
// A path names an open document when it is spelled as the document was
// opened, or when the wrapped system resolves it (ignoring letter case, as
// it matches names) to the document's host path, or, for a document that
// is not on disk, when it equals its path ignoring letter case.
//
// Owns the texts; the wrapped system must outlive it. Used by the
// server's worker thread only.
#ifndef TARNWICK_LSP_OVERLAY_FILE_SYSTEM_H_
#define TARNWICK_LSP_OVERLAY_FILE_SYSTEM_H_

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tarnwick {

class TOverlayFileSystem : public TFileSystem {
 public:
  explicit TOverlayFileSystem(TFileSystem& base) : base_(base) {}

  // Serves `text` for `windows_path` (absolute) from now on.
  void Put(std::string_view windows_path, std::string text);
  void Remove(std::string_view windows_path);
  // The served text for `windows_path`, or nullptr when it is not open.
  const std::string* Text(std::string_view windows_path);

  std::unique_ptr<TFileProbe> NewProbe() override;
  bool FileExistsAsSpelled(std::string_view windows_path) override {
    return Find(windows_path) != nullptr ||
           base_.FileExistsAsSpelled(windows_path);
  }
  // The wrapped system's listing, and open documents in the folder that
  // it does not have (new files not saved yet). ListFolderLinksUnresolved
  // stays the default, this listing with its links followed: the wrapped
  // system's unfollowed one would hide which names an open document adds.
  bool ListFolder(std::string_view windows_path,
                  std::vector<TFolderEntry>* entries) override;
  bool ReadFile(std::string_view windows_path, std::string* contents) override;
  TReadResult ReadFileIfChanged(std::string_view windows_path, TStamp* stamp,
                                std::string* contents) override;
  TReadResult ReadFileUpTo(std::string_view windows_path, int64_t max_size,
                           TStamp* stamp, std::string* contents) override;
  bool StampOf(std::string_view windows_path, TStamp* stamp) override;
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
  std::string GetCurrentDir() override { return base_.GetCurrentDir(); }
  void SetCurrentDir(std::string_view windows_path) override {
    base_.SetCurrentDir(windows_path);
  }
  std::string FromHostPath(std::string_view host_path) override {
    return base_.FromHostPath(host_path);
  }
  std::string ToHostPath(std::string_view windows_path) override {
    return base_.ToHostPath(windows_path);
  }
  std::string RealPath(std::string_view windows_path) override {
    return base_.RealPath(windows_path);
  }

 private:
  struct TEntry {
    std::string path;  // tidied Windows path, as opened
    std::string host;
    std::string text;
    TStamp stamp;
  };
  friend class TOverlayProbe;

  std::string Tidy(std::string_view windows_path);
  // The open document `windows_path` names; `probe`, when given, answers
  // whether the wrapped system has the file.
  TEntry* Find(std::string_view windows_path, TFileProbe* probe = nullptr);

  TFileSystem& base_;
  std::map<std::string, std::vector<TEntry>> entries_;  // by upper case
  // The upper-cased file names of the entries, with how many have each:
  // most lookups (a walk probing for every unit) end here.
  std::map<std::string, int> names_;
  int64_t serial_ = 0;
};

}  // namespace tarnwick

#endif  // TARNWICK_LSP_OVERLAY_FILE_SYSTEM_H_
