#pragma once
#include <QIcon>
#include <QPixmap>

namespace tandrell {

// The program's icon resource "TANDRELL". The drawing is resources/tandrell_icon.svg; the build
// renders it at 16, 32, 48 and 256 pixels and embeds those renderings.

// The 32x32 picture, for icon controls.
QPixmap TandrellIconPixmap();
// Every rendering, so that windows, task bars and switchers pick the one nearest their size
// instead of blowing a small one up.
QIcon TandrellIcon();

}  // namespace tandrell
