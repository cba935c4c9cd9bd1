#include "ide/editor_tabs.h"

#include <QFileInfo>
#include <QMessageBox>
#include <string>

#include "ide/source_editor.h"
#include "platform/file_system.h"
#include "platform/upcase.h"

namespace tarnwick {
namespace {

QString SameFileKey(const QString& host_path) {
  const QFileInfo info(host_path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

TEditorTabs::TEditorTabs(QWidget* parent) : QTabWidget(parent) {
  setTabsClosable(true);
  setMovable(true);
  setDocumentMode(true);
  connect(this, &QTabWidget::tabCloseRequested, this,
          [this](int index) { CloseTab(index); });
}

TSourceEditor* TEditorTabs::Editor(int index) const {
  return qobject_cast<TSourceEditor*>(widget(index));
}

TSourceEditor* TEditorTabs::Current() const {
  return qobject_cast<TSourceEditor*>(currentWidget());
}

TSourceEditor* TEditorTabs::Find(const QString& host_path) const {
  const QString key = SameFileKey(host_path);
  for (int i = 0; i < count(); ++i) {
    if (SameFileKey(Editor(i)->HostPath()) == key) return Editor(i);
  }
  return nullptr;
}

TSourceEditor* TEditorTabs::FindWindowsName(
    std::string_view windows_name) const {
  const std::string host = FileSystem().ToHostPath(windows_name);
  if (!host.empty()) {
    if (TSourceEditor* editor = Find(QString::fromStdString(host))) {
      return editor;
    }
  }
  // A name whose folder no longer matches on disk may still name an open
  // file by its spelling.
  for (int i = 0; i < count(); ++i) {
    if (SameText(Editor(i)->WindowsName(), windows_name)) return Editor(i);
  }
  return nullptr;
}

TSourceEditor* TEditorTabs::Open(const QString& host_path, QString* error) {
  if (TSourceEditor* open = Find(host_path)) {
    BringToFront(*open);
    return open;
  }
  auto* editor = new TSourceEditor(this);
  if (!editor->Load(host_path, error)) {
    delete editor;
    return nullptr;
  }
  const int index = addTab(editor, QFileInfo(host_path).fileName());
  setTabToolTip(index, editor->HostPath());
  connect(editor->document(), &QTextDocument::modificationChanged, editor,
          [this, editor] { UpdateTitle(*editor); });
  setCurrentIndex(index);
  editor->setFocus();
  if (OnEditorOpened) OnEditorOpened(*editor);
  return editor;
}

void TEditorTabs::BringToFront(TSourceEditor& editor) {
  setCurrentWidget(&editor);
  editor.setFocus();
}

void TEditorTabs::UpdateTitle(TSourceEditor& editor) {
  const int index = indexOf(&editor);
  if (index < 0) return;
  setTabText(index, QFileInfo(editor.HostPath()).fileName() +
                        (editor.IsModified() ? "*" : ""));
}

bool TEditorTabs::SaveEditor(TSourceEditor& editor) {
  QString error;
  if (editor.Save(&error)) return true;
  QMessageBox box(QMessageBox::Critical, "Tarnwick IDE", error, QMessageBox::Ok,
                  window());
  box.setTextFormat(Qt::PlainText);
  box.exec();
  return false;
}

bool TEditorTabs::SaveAll() {
  bool all = true;
  for (int i = 0; i < count(); ++i) {
    if (Editor(i)->IsModified() && !SaveEditor(*Editor(i))) all = false;
  }
  return all;
}

bool TEditorTabs::CloseTab(int index) {
  TSourceEditor* editor = Editor(index);
  if (!editor) return false;
  if (editor->IsModified()) {
    setCurrentIndex(index);
    QMessageBox box(QMessageBox::Question, "Tarnwick IDE",
                    "Save changes to " + editor->HostPath() + "?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    window());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    const int answer = box.exec();
    if (answer == QMessageBox::Yes) {
      if (!SaveEditor(*editor)) return false;
    } else if (answer != QMessageBox::No) {
      return false;
    }
  }
  removeTab(index);
  delete editor;
  return true;
}

bool TEditorTabs::CloseAll() {
  while (count() > 0) {
    if (!CloseTab(count() - 1)) return false;
  }
  return true;
}

}  // namespace tarnwick
