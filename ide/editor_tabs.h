// The editor tabs of the main window: one TSourceEditor per open file,
// owned by this widget. A tab's title is the file's name, with "*" while
// its text differs from the file. Closing a modified tab asks whether to
// save it (Yes, No, Cancel), so no change is ever lost without the user
// saying so.
#ifndef TARNWICK_IDE_EDITOR_TABS_H_
#define TARNWICK_IDE_EDITOR_TABS_H_

#include <QString>
#include <QTabWidget>
#include <functional>
#include <string_view>

namespace tarnwick {

class TSourceEditor;

class TEditorTabs : public QTabWidget {
  Q_OBJECT

 public:
  explicit TEditorTabs(QWidget* parent = nullptr);

  // The editor of the file at `host_path`, or null when it is not open.
  TSourceEditor* Find(const QString& host_path) const;
  // The editor of the file the Windows path names (letter case ignored, as
  // on Windows), or null.
  TSourceEditor* FindWindowsName(std::string_view windows_name) const;
  // Opens the file in a new tab, or finds its tab, and brings it to the
  // front. Null, with a message for the user in `error`, when the file
  // cannot be opened.
  TSourceEditor* Open(const QString& host_path, QString* error);
  void BringToFront(TSourceEditor& editor);

  TSourceEditor* Current() const;
  TSourceEditor* Editor(int index) const;

  // Called for each editor a new tab got, once its file is loaded.
  std::function<void(TSourceEditor&)> OnEditorOpened;

  // Saves one editor; on failure shows the message and returns false.
  bool SaveEditor(TSourceEditor& editor);
  // Saves every modified editor; false when one failed.
  bool SaveAll();
  // Closes the tab after asking to save a modified text; false when the
  // user cancelled or the save failed: the tab stays.
  bool CloseTab(int index);
  // Closes every tab the same way; false, with the rest left open, at the
  // first the user keeps.
  bool CloseAll();

 private:
  void UpdateTitle(TSourceEditor& editor);
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_EDITOR_TABS_H_
