#include "ide/screenshot_mode.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <cstdio>

#include "ide/ide.h"
#include "ide/main_window.h"

namespace tarnwick {
namespace {

void Fail(const QString& message) {
  std::fprintf(stderr, "tarnwick-ide: %s\n", message.toLocal8Bit().constData());
}

// The add-in's unit list: a visible top-level window captioned with the
// project's base name, other than the main window.
QWidget* UnitListWindow(const QWidget& main_window, const QString& caption) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window != &main_window && window->isVisible() &&
        window->windowTitle().compare(caption, Qt::CaseInsensitive) == 0) {
      return window;
    }
  }
  return nullptr;
}

}  // namespace

QImage GrabScreen() {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QImage image(screen.size(), QImage::Format_RGB32);
  image.fill(QColor(0x3a, 0x6e, 0xa5));
  QPainter painter(&image);
  QWidget* active = QApplication::activeWindow();
  QList<QWidget*> windows;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible() || window->isMinimized()) continue;
    // Windows without a parent lie under the ones their owner holds.
    if (window->parentWidget() == nullptr) {
      windows.prepend(window);
    } else {
      windows.append(window);
    }
  }
  if (active && windows.removeOne(active)) windows.append(active);
  for (QWidget* window : windows) {
    painter.drawPixmap(window->geometry().topLeft() - screen.topLeft(),
                       window->grab());
  }
  return image;
}

int RunScreenshotMode(TIde& ide, const QString& project,
                      const QString& image_file) {
  if (!ide.AddIn().Loaded()) {
    Fail("the add-in did not load, so there is no unit list to show");
    return 1;
  }
  if (!ide.OpenProject(project)) {
    Fail("cannot open the project " + project);
    return 1;
  }
  const QString caption = QFileInfo(project).completeBaseName();
  QWidget* unit_list = nullptr;
  QDeadlineTimer deadline(30000);
  while (!(unit_list = UnitListWindow(ide.MainWindow(), caption)) &&
         !deadline.hasExpired()) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  if (!unit_list) {
    Fail("the unit list window did not appear");
    return 1;
  }
  // Let the windows paint once more with everything in place.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  if (!GrabScreen().save(image_file, "PNG")) {
    Fail("cannot write " + image_file);
    return 1;
  }
  std::printf(
      "%s\n",
      QFileInfo(image_file).absoluteFilePath().toLocal8Bit().constData());
  return 0;
}

}  // namespace tarnwick
