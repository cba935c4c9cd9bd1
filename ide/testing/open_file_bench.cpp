// Opens one file in a source editor as the IDE does, shows it, scrolls to
// its end and back, and prints the wall time in milliseconds and the peak
// resident memory in KB: "open_ms=N peak_kb=N highlighted=0|1". Run by
// bench/ide_open.sh beside cat on the same file.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <cstdio>

#include "ide/source_editor.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: open_file_bench FILE\n");
    return 2;
  }
  QElapsedTimer timer;
  timer.start();
  tarnwick::TSourceEditor editor;
  editor.resize(1000, 700);
  QString error;
  if (!editor.Load(QString::fromLocal8Bit(argv[1]), &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  editor.show();
  QApplication::processEvents();
  editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->maximum());
  editor.horizontalScrollBar()->setValue(
      editor.horizontalScrollBar()->maximum());
  QApplication::processEvents();
  editor.verticalScrollBar()->setValue(0);
  QApplication::processEvents();
  const qint64 ms = timer.elapsed();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("open_ms=%lld peak_kb=%ld highlighted=%d\n",
              static_cast<long long>(ms), usage.ru_maxrss,
              editor.Highlighted() ? 1 : 0);
  return 0;
}
