// The messages pane under the editor tabs: compiler output, the add-in's
// error reports and the IDE's own notes, one line each, read only. Owned by
// the main window; it shows itself when a line arrives. A double-click on a
// line that starts "PATH:LINE:" (the tarnwick command's warnings, like a
// compiler's) asks for that place to be opened; the tool writes a PATH
// that holds a line break in double quotes with C's escapes, and
// ParsePlace reads it back.
#ifndef TARNWICK_IDE_MESSAGES_PANE_H_
#define TARNWICK_IDE_MESSAGES_PANE_H_

#include <QPlainTextEdit>
#include <QString>
#include <functional>
#include <optional>

namespace tarnwick {

struct TPlace {
  QString path;
  int line = 0;
};

// The place a message line starts with: "PATH:LINE:", or "\"PATH\":LINE:"
// with \\, \", \n, \r, \t and \ooo escapes in PATH. Nothing when the line
// starts otherwise.
std::optional<TPlace> ParsePlace(const QString& line);

class TMessagesPane : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TMessagesPane(QWidget* parent = nullptr);

  // Adds `text` as it is (no markup), line by line, and shows the pane.
  void Add(const QString& text);
  // Every line, joined by '\n'.
  QString Text() const { return toPlainText(); }

  // Asked to open an existing file at a 1-based line.
  std::function<void(const QString&, int)> OnOpenPlace;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_MESSAGES_PANE_H_
