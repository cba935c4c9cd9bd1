#include "ide/edit_plan.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCursor>
#include <algorithm>

#include "ide/document_sync.h"
#include "ide/editor_tabs.h"
#include "ide/source_editor.h"

namespace tarnwick {
namespace {

QString Named(const QString& path) { return QFileInfo(path).fileName(); }

// Where each line of `text` starts.
QList<int> LineStarts(const QString& text) {
  QList<int> starts{0};
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') starts << static_cast<int>(i + 1);
  }
  return starts;
}

// The same for the file's bytes: CR LF, LF and CR each end a line, as the
// editor reads them.
std::vector<size_t> ByteLineStarts(const std::string& bytes) {
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    if (bytes[i] == '\n' || bytes[i] == '\r') starts.push_back(i + 1);
  }
  return starts;
}

int LineEnd(const QList<int>& starts, const QString& text, int line) {
  return line + 1 < starts.size() ? starts[line + 1] - 1
                                  : static_cast<int>(text.size());
}

// The index of `position` in `text`, -1 past its end.
int IndexOf(const QList<int>& starts, const QString& text,
            const TLspPosition& position) {
  if (position.line >= starts.size()) {
    return position.line == starts.size() && position.character == 0
               ? static_cast<int>(text.size())
               : -1;
  }
  const int start = starts[position.line];
  return std::min(start + position.character,
                  LineEnd(starts, text, position.line));
}

int LineOf(const QList<int>& starts, int index) {
  return static_cast<int>(
             std::upper_bound(starts.begin(), starts.end(), index) -
             starts.begin()) -
         1;
}

bool IsOpen(const TPlannedFile& file) { return !file.stamp.has_value(); }

}  // namespace

int TPlannedFile::Chosen() const {
  return static_cast<int>(
      std::count_if(edits.begin(), edits.end(),
                    [](const TPlannedEdit& e) { return e.chosen; }));
}

int TEditPlan::Chosen() const {
  int chosen = 0;
  for (const TPlannedFile& file : files_) chosen += file.Chosen();
  return chosen;
}

bool TEditPlan::Make(const QList<TFileChange>& changes, const TEditorTabs& tabs,
                     const TDocumentSync* sync, QString* error) {
  files_.clear();
  for (const TFileChange& change : changes) {
    if (change.edits.isEmpty()) continue;
    TPlannedFile file;
    file.path = QFileInfo(change.path).absoluteFilePath();
    if (TSourceEditor* editor = tabs.Find(file.path)) {
      if (editor->IsPreview()) {
        *error = Named(file.path) +
                 " is shown as a read-only preview and cannot be edited here.";
        return false;
      }
      if (change.version >= 0 && sync && sync->IsOpen(*editor) &&
          sync->Version(*editor) != change.version) {
        *error = Named(file.path) +
                 " was edited while the change was made; try again.";
        return false;
      }
      file.editor = editor;
      file.editor_modified = editor->IsModified();
      file.text = SyncText(*editor);
      file.format = editor->Format();
    } else {
      TFileSystem::TStamp stamp;
      const std::string name =
          FileSystem().FromHostPath(file.path.toStdString());
      if (FileSystem().ReadFileIfChanged(name, &stamp, &file.bytes) !=
              TFileSystem::TReadResult::kRead ||
          LooksBinary(file.bytes)) {
        *error = "Cannot open file " + file.path;
        return false;
      }
      TDecodedText decoded = DecodeFileText(file.bytes);
      file.text = std::move(decoded.text);
      file.format = decoded.format;
      file.stamp = stamp;
    }
    const QList<int> starts = LineStarts(file.text);
    for (const TTextEdit& edit : change.edits) {
      TPlannedEdit planned;
      planned.from = IndexOf(starts, file.text, edit.range.start);
      planned.to = IndexOf(starts, file.text, edit.range.end);
      if (planned.from < 0 || planned.to < planned.from) {
        *error = "An edit of " + Named(file.path) + " lies past its end.";
        return false;
      }
      planned.text = edit.text;
      file.edits << planned;
    }
    std::stable_sort(file.edits.begin(), file.edits.end(),
                     [](const TPlannedEdit& a, const TPlannedEdit& b) {
                       return a.from < b.from;
                     });
    for (qsizetype i = 0; i < file.edits.size(); ++i) {
      TPlannedEdit& edit = file.edits[i];
      if (i > 0 && edit.from < file.edits[i - 1].to) {
        *error = "Two edits of " + Named(file.path) + " overlap.";
        return false;
      }
      edit.line = LineOf(starts, edit.from);
      edit.column = edit.from - starts[edit.line];
      const int line_start = starts[edit.line];
      edit.before = file.text.mid(
          line_start, LineEnd(starts, file.text, edit.line) - line_start);
      const int to_line = LineOf(starts, edit.to);
      const int to_end = LineEnd(starts, file.text, to_line);
      edit.after = file.text.mid(line_start, edit.from - line_start) +
                   edit.text + file.text.mid(edit.to, to_end - edit.to);
    }
    files_ << file;
  }
  return true;
}

bool TEditPlan::Check(const TEditorTabs& tabs, QString* error) const {
  for (const TPlannedFile& file : files_) {
    if (file.Chosen() == 0) continue;
    const QString name = Named(file.path);
    TSourceEditor* editor =
        IsOpen(file) ? file.editor.data() : tabs.Find(file.path);
    if (IsOpen(file) && !editor) {
      *error = name + " was closed since the preview; nothing was changed.";
      return false;
    }
    if (editor && SyncText(*editor) != file.text) {
      *error = name + " was edited since the preview; nothing was changed.";
      return false;
    }
    if (editor && editor->isReadOnly()) {
      *error = name + " is read only in its editor; nothing was changed.";
      return false;
    }
    if (!IsOpen(file)) {
      TFileSystem::TStamp stamp = *file.stamp;
      std::string unused;
      if (FileSystem().ReadFileIfChanged(
              FileSystem().FromHostPath(file.path.toStdString()), &stamp,
              &unused) != TFileSystem::TReadResult::kUnchanged) {
        *error =
            name + " changed on disk since the preview; nothing was changed.";
        return false;
      }
    }
    for (const TPlannedEdit& edit : file.edits) {
      if (!edit.chosen) continue;
      QString bad;
      EncodeFileText(edit.text, file.format, &bad);
      if (!bad.isEmpty()) {
        *error = "The character \"" + bad + "\" has no place in " + name +
                 (file.format.encoding == TEncoding::kWindows1252
                      ? "'s encoding, Windows-1252"
                      : "'s encoding, UTF-8") +
                 "; nothing was changed.";
        return false;
      }
    }
  }
  return true;
}

namespace {

void EditInEditor(TSourceEditor& editor, const TPlannedFile& file) {
  QTextCursor cursor(editor.document());
  cursor.beginEditBlock();
  // From the last to the first, so that no edit moves a place still to do.
  for (auto edit = file.edits.rbegin(); edit != file.edits.rend(); ++edit) {
    if (!edit->chosen) continue;
    cursor.setPosition(edit->from);
    cursor.setPosition(edit->to, QTextCursor::KeepAnchor);
    cursor.insertText(edit->text);
  }
  cursor.endEditBlock();
}

}  // namespace

bool TEditPlan::Apply(TEditorTabs& tabs, TMode mode, TReport* report,
                      QString* error) {
  *report = TReport();
  if (!Check(tabs, error)) return false;
  // The editors to edit: the planned ones, and in a rename the files that
  // were not open, opened now; the tab in front stays in front.
  QList<TSourceEditor*> editors;
  QList<bool> save;
  QWidget* front = tabs.currentWidget();
  for (const TPlannedFile& file : files_) {
    TSourceEditor* editor = nullptr;
    bool was_clean = false;
    if (file.Chosen() == 0) {
    } else if (IsOpen(file)) {
      editor = file.editor;
      was_clean = !file.editor_modified;
    } else if ((editor = tabs.Find(file.path))) {
      was_clean = !editor->IsModified();
    } else if (mode == TMode::kOpenInTabs) {
      QString open_error;
      editor = tabs.Open(file.path, &open_error);
      if (!editor || SyncText(*editor) != file.text) {
        *error = Named(file.path) +
                 " changed on disk since the preview; nothing was changed.";
        if (front) tabs.setCurrentWidget(front);
        return false;
      }
      was_clean = true;
    }
    editors << editor;
    save << (mode == TMode::kOpenInTabs && was_clean);
  }
  if (front) tabs.setCurrentWidget(front);
  for (qsizetype i = 0; i < files_.size(); ++i) {
    if (!editors[i]) continue;
    EditInEditor(*editors[i], files_[i]);
    ++report->files;
    report->edits += files_[i].Chosen();
    if (!save[i] || !tabs.SaveEditor(*editors[i])) {
      report->unsaved << files_[i].path;
    }
  }
  if (mode == TMode::kWriteFiles) {
    // Only the files no editor took.
    TEditPlan rest;
    for (qsizetype i = 0; i < files_.size(); ++i) {
      if (!editors[i] && files_[i].Chosen() > 0) rest.files_ << files_[i];
    }
    return rest.WriteFiles(report, error);
  }
  return true;
}

bool TEditPlan::WriteFiles(TReport* report, QString* error) const {
  std::vector<TFileSystem::TPreparedWrite> prepared;
  std::vector<const TPlannedFile*> written;
  for (const TPlannedFile& file : files_) {
    // The edits go into the file's bytes; its other bytes stay as they are,
    // mixed line ends and all.
    const QList<int> starts = LineStarts(file.text);
    const std::vector<size_t> byte_starts = ByteLineStarts(file.bytes);
    auto byte_of = [&](int index) {
      const int line = LineOf(starts, index);
      return byte_starts[static_cast<size_t>(line)] +
             static_cast<size_t>(EncodedLength(
                 QStringView(file.text).mid(starts[line], index - starts[line]),
                 file.format.encoding));
    };
    std::string bytes;
    size_t done = 0;
    for (const TPlannedEdit& edit : file.edits) {
      if (!edit.chosen) continue;
      const size_t from = byte_of(edit.from);
      bytes.append(file.bytes, done, from - done);
      bytes += EncodeFileText(edit.text, file.format);
      done = byte_of(edit.to);
    }
    bytes.append(file.bytes, done);
    TFileSystem::TWriteOptions options;
    options.expect = &*file.stamp;
    TFileSystem::TPreparedWrite one;
    const std::string name = FileSystem().FromHostPath(file.path.toStdString());
    const TFileSystem::TWriteResult result =
        FileSystem().PrepareWrite(name, bytes, options, &one);
    if (result.status != TFileSystem::TWriteStatus::kWritten) {
      // None is in place yet: the new versions made so far go.
      for (const TFileSystem::TPreparedWrite& p : prepared) {
        if (!p.temp.empty()) QFile::remove(QString::fromStdString(p.temp));
      }
      *error = result.status == TFileSystem::TWriteStatus::kChanged
                   ? Named(file.path) +
                         " changed on disk since the preview; no file was "
                         "written."
                   : "Cannot create file " + QString::fromStdString(name) +
                         "; no file was written.";
      return false;
    }
    prepared.push_back(one);
    written.push_back(&file);
  }
  const std::vector<TFileSystem::TWriteResult> results =
      FileSystem().CommitWrites(prepared);
  for (size_t i = 0; i < results.size(); ++i) {
    if (results[i].status != TFileSystem::TWriteStatus::kWritten) {
      *error =
          results[i].status == TFileSystem::TWriteStatus::kChanged
              ? Named(written[i]->path) + " changed on disk since the preview."
              : "Cannot create file " + written[i]->path;
      return false;
    }
    ++report->files;
    report->edits += written[i]->Chosen();
  }
  return true;
}

}  // namespace tarnwick
