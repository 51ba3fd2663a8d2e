// tandrell-icon OUT.png SIZE: writes the program's icon as a SIZE x SIZE PNG for the desktop
// entry. SIZE is a multiple of 32; the drawing is enlarged pixel for pixel, so it stays crisp.

#include <cstdio>
#include <cstdlib>

#include <QImage>
#include <QString>

#include "resources/tandrell_icon.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tandrell-icon OUT.png SIZE\n");
    return 2;
  }
  const int size = std::atoi(argv[2]);
  QImage icon(tandrell::kTandrellIconXpm);
  if (icon.isNull() || size <= 0 || size % icon.width() != 0) {
    std::fprintf(stderr, "tandrell-icon: cannot make a %s pixel icon\n", argv[2]);
    return 1;
  }
  QImage large = icon.convertToFormat(QImage::Format_ARGB32)
                     .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (!large.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "tandrell-icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
