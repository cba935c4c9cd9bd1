// tarnwick-ide: the IDE program. The QApplication is made first, since the
// add-in's load notice needs it, and goes last, after the add-in unloaded.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <optional>

#include "ide/command_line.h"
#include "ide/ide.h"
#include "ide/main_window.h"
#include "ide/notice_answerer.h"
#include "ide/screenshot_mode.h"
#include "platform/file_system.h"

int main(int argc, char** argv) {
  using namespace tarnwick;
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QString error;
  const std::optional<TCommandLine> line = ParseCommandLine(arguments, &error);
  if (!line) {
    std::fprintf(stderr, "tarnwick-ide: %s\n%s",
                 error.toLocal8Bit().constData(), kIdeUsage);
    return 2;
  }
  if (line->help) {
    std::fputs(kIdeUsage, stdout);
    return 0;
  }
  if (line->version) {
    std::fputs("tarnwick-ide " TARNWICK_VERSION "\n", stdout);
    return 0;
  }
  // A picture made without a display, on a screen of a fixed size, unless
  // the caller chose an offscreen screen of its own.
  QTemporaryDir screen_folder;
  if (!line->screenshot.isEmpty() &&
      !qgetenv("QT_QPA_PLATFORM").startsWith("offscreen")) {
    const QString config = screen_folder.filePath("screen.json");
    QFile file(config);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0,
                   "width": 1280, "height": 1024, "logicalDpi": 96}]})");
    }
    qputenv("QT_QPA_PLATFORM",
            ("offscreen:configfile=" + config).toLocal8Bit());
  }

  QApplication application(argc, argv);
  QApplication::setApplicationName("Tarnwick IDE");
  std::optional<TNoticeAnswerer> answerer;
  if (!line->screenshot.isEmpty()) answerer.emplace();

  // A project named the Windows way ("Z:\src\App.dpr") is found on disk.
  QString project = line->project;
  if (project.size() > 1 && project[1] == ':') {
    project =
        QString::fromStdString(FileSystem().ToHostPath(project.toStdString()));
  }

  const QString image_file = QFileInfo(line->screenshot).absoluteFilePath();
  int status = 0;
  {
    TIde ide;
    ide.Start(line->no_addin          ? std::string()
              : line->addin.isEmpty() ? TIde::DefaultAddInPath()
                                      : line->addin.toStdString());
    if (!line->screenshot.isEmpty()) {
      // Opening the project changes the current directory.
      status = RunScreenshotMode(ide, project, image_file);
      ide.MainWindow().close();
    } else {
      if (!project.isEmpty()) ide.OpenProject(project);
      status = QApplication::exec();
    }
  }
  return status;
}
