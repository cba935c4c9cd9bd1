// A set of text edits over the project's files, read and checked before
// anything changes, for a preview that shows each edit and lets some be
// left out, and applied only when nothing has moved since: no editor's
// text changed or went, no file changed on disk, every edit fits in its
// text and none overlaps another, and every replacement can be written in
// its file's encoding. Then the chosen edits go in: each open file's as
// one undoable step of its editor; a file that is not open is either
// opened in a tab first (a rename, so that each file can be undone on its
// own) or written on disk atomically with its other bytes untouched
// (Replace in Project). Unsaved editor text is never written behind the
// user's back: only editors whose text was their file's are saved.
//
// A plan refers to editors through QPointers and finds them gone when
// their tabs closed; it owns copies of the texts it was made on.
#ifndef TARNWICK_IDE_EDIT_PLAN_H_
#define TARNWICK_IDE_EDIT_PLAN_H_

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "ide/text_encoding.h"
#include "ide/workspace_edit.h"
#include "platform/file_system.h"

namespace tarnwick {

class TDocumentSync;
class TEditorTabs;
class TSourceEditor;

struct TPlannedEdit {
  int from = 0;  // indexes into the planned text
  int to = 0;
  QString text;
  int line = 0;    // 0-based line of `from`
  int column = 0;  // its UTF-16 column
  QString before;  // that line as it is
  QString after;   // as this edit leaves it
  bool chosen = true;
};

struct TPlannedFile {
  QString path;                    // host path
  QPointer<TSourceEditor> editor;  // its editor when planned, if open
  bool editor_modified = false;    // the editor's text was not the file's
  std::optional<TFileSystem::TStamp> stamp;  // of the file, when not open
  std::string bytes;                         // the file, when not open
  TFileFormat format;
  QString text;               // lines joined by '\n'
  QList<TPlannedEdit> edits;  // ascending, none overlapping
  int Chosen() const;
};

class TEditPlan {
 public:
  enum class TMode {
    kOpenInTabs,  // files not open are opened in tabs, edited and saved
    kWriteFiles,  // files not open are written on disk
  };
  struct TReport {
    int files = 0;
    int edits = 0;
    QStringList unsaved;  // edited editors left unsaved (they were before)
  };

  // Plans `changes` on the tabs' editors and the files on disk; `sync`
  // (may be null) gives the editors' versions that the changes name.
  // False, with the reason in `error`, when a file cannot be read or an
  // edit does not fit.
  bool Make(const QList<TFileChange>& changes, const TEditorTabs& tabs,
            const TDocumentSync* sync, QString* error);

  QList<TPlannedFile>& Files() { return files_; }
  const QList<TPlannedFile>& Files() const { return files_; }
  int Chosen() const;

  // Checks it all, then applies the chosen edits (see above). False, with
  // the reason in `error` and nothing changed, when a check fails; false
  // with the reason after a file could not be written (the files written
  // before it stay written, and `report` says how far it went).
  bool Apply(TEditorTabs& tabs, TMode mode, TReport* report, QString* error);

 private:
  bool Check(const TEditorTabs& tabs, QString* error) const;
  bool WriteFiles(TReport* report, QString* error) const;

  QList<TPlannedFile> files_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_EDIT_PLAN_H_
