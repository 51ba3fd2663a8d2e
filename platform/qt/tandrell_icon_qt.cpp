#include "platform/qt/tandrell_icon_qt.h"

#include <QPainter>

#if __has_include("resources/tandrell_icon.h")
#include "resources/tandrell_icon.h"
#define TANDRELL_HAS_ICON_XPM 1
#endif

namespace tandrell {
namespace {

// Two overlapping folders: shown only when the icon drawing is not part of the build.
QPixmap PlaceholderIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QColor(0x5A, 0x3D, 0x0A));
  painter.setBrush(QColor(0xF5, 0xC8, 0x42));
  painter.drawRect(1, 4, 18, 12);
  painter.drawRect(13, 17, 18, 12);
  painter.setPen(QPen(QColor(0x24, 0x72, 0xD8), 2));
  painter.drawLine(22, 6, 28, 12);
  painter.drawLine(4, 20, 10, 26);
  return pixmap;
}

}  // namespace

QPixmap TandrellIconPixmap() {
#ifdef TANDRELL_HAS_ICON_XPM
  QPixmap pixmap(kTandrellIconXpm);
  if (!pixmap.isNull()) return pixmap;
#endif
  return PlaceholderIcon();
}

QIcon TandrellIcon() {
  QPixmap base = TandrellIconPixmap();
  QIcon icon(base);
  // Larger sizes for task bars and window switchers, enlarged pixel for pixel.
  for (int factor : {2, 4})
    icon.addPixmap(
        base.scaled(base.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  return icon;
}

}  // namespace tandrell
