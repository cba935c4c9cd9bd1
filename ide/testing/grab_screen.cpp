// e2e_grab_screen FILE: saves the whole X screen of $DISPLAY as a PNG, for
// the end-to-end test's pictures of each step. A Qt program on the xcb
// platform, so it needs nothing beyond the build's own packages.
//
// e2e_grab_screen --count #RRGGBB FILE: prints how many pixels of a PNG
// have exactly that colour, for the test's checks of what was drawn.
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstring>

namespace {

int CountColour(const char* colour, const char* file) {
  const QColor want(QString::fromLatin1(colour));
  QImage image;
  if (!want.isValid() || !image.load(QString::fromLocal8Bit(file))) {
    std::fprintf(stderr, "e2e_grab_screen: cannot read %s\n", file);
    return 1;
  }
  image = image.convertToFormat(QImage::Format_RGB32);
  const QRgb rgb = want.rgb();
  long count = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) count += line[x] == rgb;
  }
  std::printf("%ld\n", count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--count") == 0) {
    return CountColour(argv[2], argv[3]);
  }
  if (argc != 2) {
    std::fputs(
        "usage: e2e_grab_screen FILE.png\n"
        "       e2e_grab_screen --count #RRGGBB FILE.png\n",
        stderr);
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
