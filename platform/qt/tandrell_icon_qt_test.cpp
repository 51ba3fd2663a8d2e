#include "platform/qt/tandrell_icon_qt.h"

#include <QImage>
#include <gtest/gtest.h>

#include "platform/qt/qt_test_support.h"

namespace tandrell {
namespace {

// The renderings are made by the build from the drawing; a missing or blank one would leave a
// window, a task bar or the desktop entry without a sharp icon, silently.
TEST(TandrellIconTest, HasASharpRenderingAtEverySizeOfTheIconTheme) {
  testing::TestApplication();
  const QIcon icon = TandrellIcon();
  for (int size : {16, 32, 48, 256}) {
    const QSize wanted(size, size);
    EXPECT_TRUE(icon.availableSizes().contains(wanted)) << size;
    const QImage image = icon.pixmap(wanted, 1.0).toImage();
    ASSERT_EQ(image.size(), wanted) << size;
    int opaque = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) opaque += qAlpha(image.pixel(x, y)) == 255;
    // Two folders and two arrows cover a good part of the square, on a transparent ground.
    EXPECT_GT(opaque, size * size / 4) << size;
    EXPECT_EQ(qAlpha(image.pixel(size - 1, 0)), 0) << size;
  }
  EXPECT_EQ(TandrellIconPixmap().size(), QSize(32, 32));
}

}  // namespace
}  // namespace tandrell
