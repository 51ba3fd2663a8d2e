#pragma once
#include <QIcon>
#include <QPixmap>

namespace tandrell {

// The program's icon resource "TANDRELL". The drawing is resources/tandrell_icon.svg; the build
// renders it at 16, 32, 48 and 256 pixels and embeds those renderings.

// The 32x32 picture, for icon controls.
QPixmap TandrellIconPixmap();
// Every rendering, so that windows, task bars and switchers pick the one nearest their size
// instead of blowing a small one up: for the windows a switcher shows (the main window, the
// help window, the editor).
QIcon TandrellIcon();
// The renderings a title bar uses (16, 32 and 48 pixels), for dialogs and message boxes: they
// stand above the main window and are not listed by switchers on their own. Each new window
// sends its icon to the display server, and the 256-pixel rendering alone is 256 KiB of it.
QIcon TandrellTitleBarIcon();

}  // namespace tandrell
