// Going from a name to what it means, through the project's language
// server: its declaration (F12, Ctrl+click), its references (Shift+F12, into
// the results pane) and its declaration shown on hovering. A newer request
// of a kind replaces the one still out (which is cancelled), and answers
// about a text that has changed since are dropped by the service, so a
// slow server never moves the cursor somewhere the user has left.
//
// Owned by the main window; it refers to the service, which outlives it.
#ifndef TARNWICK_IDE_CODE_NAVIGATION_H_
#define TARNWICK_IDE_CODE_NAVIGATION_H_

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>

#include "ide/lsp_locations.h"

namespace tarnwick {

class TLanguageService;
class TSourceEditor;

// The text of a hover answer (MarkupContent, MarkedString or a list of
// them), as plain text: markdown's code fences go, their code stays.
QString HoverText(const QJsonValue& result);

class TCodeNavigation : public QObject {
  Q_OBJECT

 public:
  TCodeNavigation(TLanguageService& service, QObject* parent);

  void GoToDefinition(TSourceEditor& editor, int position);
  void FindReferences(TSourceEditor& editor, int position);
  void Hover(TSourceEditor& editor, int position, const QPoint& global);

  // Asked to show a place.
  std::function<void(const TLspLocation&)> OnOpen;
  // The references found for `name`.
  std::function<void(const QString& name, const QList<TLspLocation>&)>
      OnReferences;
  // A note for the status bar.
  std::function<void(const QString&)> OnStatus;

 private:
  TLanguageService& service_;
  int definition_ = -1;
  int references_ = -1;
  int hover_ = -1;
};

// The identifier at `position` in `editor`, or empty.
QString WordAt(const TSourceEditor& editor, int position);

}  // namespace tarnwick

#endif  // TARNWICK_IDE_CODE_NAVIGATION_H_
