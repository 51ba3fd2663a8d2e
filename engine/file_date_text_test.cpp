/*
 * Checks FormatFileDateText against a table of stamps, covering midnight, noon, afternoon hours
 * and years after 1999.
 */
#include "engine/file_date_text.h"

#include <gtest/gtest.h>

namespace tandrell {
namespace {

// Packs a DOS date (years since 1980 from bit 9, month, day) and time (hour from bit 11, minute,
// seconds halved). Odd seconds cannot be stored, so every case uses even ones.
DosStamp Stamp(int year, int month, int day, int hour, int minute, int second) {
  return DosStamp{static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day),
                  static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2))};
}

TEST(FormatFileDateTextTest, Table) {
  struct Case {
    DosStamp stamp;
    const char* text;
  };
  // The year is counted from 1900, not cut to two digits, so 2024 shows as 124; midnight shows as
  // 0.
  const Case cases[] = {
      {Stamp(1993, 3, 7, 14, 5, 8), "3/7/93  2:05:08 PM"},
      {Stamp(1992, 12, 31, 0, 0, 0), "12/31/92  0:00:00 AM"},
      {Stamp(2000, 1, 1, 12, 30, 0), "1/1/100  12:30:00 PM"},
      {Stamp(1993, 3, 1, 13, 5, 0), "3/1/93  1:05:00 PM"},
      {Stamp(1980, 1, 1, 0, 15, 4), "1/1/80  0:15:04 AM"},
      {Stamp(1999, 6, 30, 23, 59, 58), "6/30/99  11:59:58 PM"},
      {Stamp(2024, 10, 9, 11, 7, 6), "10/9/124  11:07:06 AM"},
      {Stamp(2107, 12, 31, 12, 0, 0), "12/31/207  12:00:00 PM"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFileDateText(c.stamp), c.text);
}

}  // namespace
}  // namespace tandrell
