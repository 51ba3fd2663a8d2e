#pragma once
#include <QIcon>
#include <QPixmap>

namespace tandrell {

// The program's icon resource "TANDRELL" as a 32x32 picture, for icon controls and windows.
QPixmap TandrellIconPixmap();
QIcon TandrellIcon();

}  // namespace tandrell
