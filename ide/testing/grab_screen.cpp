// e2e_grab_screen FILE: saves the whole X screen of $DISPLAY as a PNG, for
// the end-to-end test's pictures of each step. A Qt program on the xcb
// platform, so it needs nothing beyond the build's own packages.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: e2e_grab_screen FILE.png\n", stderr);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || !screen->grabWindow(0).save(argv[1], "PNG")) {
    std::fprintf(stderr, "e2e_grab_screen: cannot save %s\n", argv[1]);
    return 1;
  }
  return 0;
}
