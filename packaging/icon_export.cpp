// Writes the program icon MAINICON, kept as XPM data in the program itself,
// as the files that icon themes take: a 32 x 32 PNG and a scalable SVG drawn
// from the same pixels, so every size shows the same picture.
//
// Usage: quorvane_icon_export PNG_PATH SVG_PATH
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTextStream>
#include <cstdio>

#include "ui/mainicon.xpm"

namespace {

// One rectangle per run of equal opaque pixels in a row; crisp edges keep the
// pixel picture sharp at any size.
bool WriteSvg(const QImage& image, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
    return false;
  }
  QTextStream out(&file);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << image.width() << "\" height=\""
      << image.height() << "\" viewBox=\"0 0 " << image.width() << ' ' << image.height()
      << "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < image.height(); ++y) {
    int x = 0;
    while (x < image.width()) {
      const QRgb pixel = image.pixel(x, y);
      int end = x + 1;
      while (end < image.width() && image.pixel(end, y) == pixel) {
        ++end;
      }
      if (qAlpha(pixel) != 0) {
        out << "  <rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
            << "\" height=\"1\" fill=\"" << QColor(pixel).name() << "\"/>\n";
      }
      x = end;
    }
  }
  out << "</svg>\n";
  out.flush();
  return out.status() == QTextStream::Ok && file.error() == QFile::NoError;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: quorvane_icon_export PNG_PATH SVG_PATH\n", stderr);
    return 2;
  }
  const QImage image = QImage(MAINICON).convertToFormat(QImage::Format_ARGB32);
  if (image.isNull() || image.size() != QSize(32, 32)) {
    std::fputs("quorvane_icon_export: MAINICON is not a 32 x 32 picture\n", stderr);
    return 1;
  }
  if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "quorvane_icon_export: cannot write %s\n", argv[1]);
    return 1;
  }
  if (!WriteSvg(image, QString::fromLocal8Bit(argv[2]))) {
    std::fprintf(stderr, "quorvane_icon_export: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
