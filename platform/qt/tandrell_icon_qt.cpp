/*
 * Builds the program's icon from PNG renderings stored as Qt resources, one path per pixel size.
 * The title-bar icon holds 16, 32 and 48 pixels, the full icon adds 256, and the pixmap loads the
 * 32-pixel rendering alone.
 */
#include "platform/qt/tandrell_icon_qt.h"

#include <QString>
#include <span>

namespace tandrell {
namespace {

constexpr int kTitleBarSizes[] = {16, 32, 48};
constexpr int kLargeSize = 256;

QString RenderingPath(int size) {
  // %1 appears twice, so size 32 fills both places in the 32x32 directory name.
  return QStringLiteral(":/icons/%1x%1/apps/tandrell.png").arg(size);
}

QIcon IconOf(std::span<const int> sizes) {
  QIcon icon;
  for (int size : sizes) icon.addFile(RenderingPath(size), QSize(size, size));
  return icon;
}

}  // namespace

QPixmap TandrellIconPixmap() { return QPixmap(RenderingPath(32)); }

QIcon TandrellIcon() {
  QIcon icon = IconOf(kTitleBarSizes);
  icon.addFile(RenderingPath(kLargeSize), QSize(kLargeSize, kLargeSize));
  return icon;
}

QIcon TandrellTitleBarIcon() { return IconOf(kTitleBarSizes); }

}  // namespace tandrell
