#include "ide/code_navigation.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextBlock>
#include <QToolTip>

#include "ide/editor_diagnostics.h"
#include "ide/language_service.h"
#include "ide/source_editor.h"

namespace tarnwick {
namespace {

QString MarkedText(const QJsonValue& value) {
  if (value.isString()) return value.toString();
  const QJsonObject object = value.toObject();
  QString text = object.value("value").toString();
  if (object.value("kind").toString() != "markdown") return text;
  // Fences and the language after an opening one go; the code stays.
  QStringList lines;
  for (const QString& line : text.split('\n')) {
    if (!line.trimmed().startsWith("```")) lines << line;
  }
  return lines.join('\n').trimmed();
}

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == '_'; }

}  // namespace

QString HoverText(const QJsonValue& result) {
  const QJsonValue contents = result.toObject().value("contents");
  QStringList parts;
  if (contents.isArray()) {
    for (const QJsonValue part : contents.toArray()) {
      parts << MarkedText(part);
    }
  } else {
    parts << MarkedText(contents);
  }
  parts.removeAll(QString());
  return parts.join("\n\n").trimmed();
}

QString WordAt(const TSourceEditor& editor, int position) {
  const QTextBlock block = editor.document()->findBlock(position);
  const QString text = block.text();
  qsizetype start = position - block.position();
  qsizetype end = start;
  while (start > 0 && IsWordChar(text[start - 1])) --start;
  while (end < text.size() && IsWordChar(text[end])) ++end;
  return text.mid(start, end - start);
}

TCodeNavigation::TCodeNavigation(TLanguageService& service, QObject* parent)
    : QObject(parent), service_(service) {}

void TCodeNavigation::GoToDefinition(TSourceEditor& editor, int position) {
  service_.Cancel(definition_);
  const QString name = WordAt(editor, position);
  definition_ = service_.RequestAbout(
      editor, position, "textDocument/definition", {},
      [this, name](const QJsonValue& result) {
        const QList<TLspLocation> places = ReadLocations(result);
        if (places.isEmpty()) {
          if (OnStatus) {
            OnStatus(name.isEmpty()
                         ? QString("No declaration found here.")
                         : "No declaration of " + name + " was found.");
          }
          return;
        }
        if (OnOpen) OnOpen(places.first());
      },
      [this](const QString& error) {
        if (OnStatus) OnStatus(error);
      });
}

void TCodeNavigation::FindReferences(TSourceEditor& editor, int position) {
  service_.Cancel(references_);
  const QString name = WordAt(editor, position);
  if (OnStatus) OnStatus("Finding the references of " + name + "...");
  references_ = service_.RequestAbout(
      editor, position, "textDocument/references",
      QJsonObject{{"context", QJsonObject{{"includeDeclaration", true}}}},
      [this, name](const QJsonValue& result) {
        const QList<TLspLocation> places = ReadLocations(result);
        if (OnStatus) {
          OnStatus(places.isEmpty()
                       ? "No references of " + name + " were found."
                       : QString("%1 reference(s) of %2.")
                             .arg(places.size())
                             .arg(name));
        }
        if (OnReferences && !places.isEmpty()) OnReferences(name, places);
      },
      [this](const QString& error) {
        if (OnStatus) OnStatus(error);
      });
}

void TCodeNavigation::Hover(TSourceEditor& editor, int position,
                            const QPoint& global) {
  service_.Cancel(hover_);
  QStringList problems;
  for (const TLspDiagnostic& d : editor.Diagnostics().At(position)) {
    problems << d.message;
  }
  QPointer<TSourceEditor> target = &editor;
  auto show = [target, global, problems](const QString& text) {
    if (!target) return;
    QStringList parts = problems;
    if (!text.isEmpty()) parts.prepend(text);
    if (parts.isEmpty()) {
      QToolTip::hideText();
      return;
    }
    // Plain text, whatever it holds: a name is never markup.
    QToolTip::showText(
        global,
        Qt::convertFromPlainText(parts.join("\n\n"), Qt::WhiteSpaceNormal),
        target->viewport());
  };
  if (!service_.Usable()) {
    show(QString());
    return;
  }
  hover_ = service_.RequestAbout(
      editor, position, "textDocument/hover", {},
      [show](const QJsonValue& result) { show(HoverText(result)); },
      [show](const QString&) { show(QString()); });
}

}  // namespace tarnwick
