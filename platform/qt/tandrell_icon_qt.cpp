#include "platform/qt/tandrell_icon_qt.h"

#include <QString>

namespace tandrell {
namespace {

constexpr int kSizes[] = {16, 32, 48, 256};

QString RenderingPath(int size) {
  return QStringLiteral(":/icons/%1x%1/apps/tandrell.png").arg(size);
}

}  // namespace

QPixmap TandrellIconPixmap() { return QPixmap(RenderingPath(32)); }

QIcon TandrellIcon() {
  QIcon icon;
  for (int size : kSizes) icon.addFile(RenderingPath(size), QSize(size, size));
  return icon;
}

}  // namespace tandrell
