#include "resources/tandrell_icon.h"

#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace tandrell {
namespace {

// An XPM that an image loader rejects leaves every window without its icon, silently; check
// the data the way a loader reads it.
TEST(TandrellIconTest, IsAWellFormed32By32Xpm) {
  std::istringstream header(kTandrellIconXpm[0]);
  int width = 0, height = 0, colours = 0, charsPerPixel = 0;
  header >> width >> height >> colours >> charsPerPixel;
  ASSERT_EQ(width, 32);
  ASSERT_EQ(height, 32);
  ASSERT_EQ(charsPerPixel, 1);
  ASSERT_GT(colours, 1);

  std::set<char> defined;
  for (int i = 1; i <= colours; ++i) {
    std::string line = kTandrellIconXpm[i];
    ASSERT_GE(line.size(), 5u) << line;
    EXPECT_EQ(line.substr(1, 3), " c ") << line;
    EXPECT_TRUE(defined.insert(line[0]).second) << "colour defined twice: " << line;
  }
  bool transparent = false;
  for (int row = 0; row < height; ++row) {
    std::string line = kTandrellIconXpm[1 + colours + row];
    ASSERT_EQ(line.size(), 32u) << "row " << row;
    for (char c : line) {
      EXPECT_TRUE(defined.count(c)) << "row " << row << " uses an undefined colour '" << c << "'";
      transparent |= c == ' ';
    }
  }
  EXPECT_TRUE(transparent) << "the icon is drawn on a transparent ground";
}

}  // namespace
}  // namespace tandrell
