#include "platform/file_system.h"

#include <gtest/gtest.h>

namespace tandrell {
namespace {

struct StampCase {
  DosDateTime in;
  uint16_t date, time;
  DosDateTime out;  // what unpacking the packed stamp gives
};

TEST(DosStampTest, PacksAndUnpacksTheDosBitFields) {
  const StampCase cases[] = {
      // 7 March 1993 14:05:08: year 13, month 3, day 7; 14h, 5 min, 4 two-second steps.
      {{1993, 3, 7, 14, 5, 8}, (13 << 9) | (3 << 5) | 7, (14 << 11) | (5 << 5) | 4, {1993, 3, 7, 14, 5, 8}},
      {{1980, 1, 1, 0, 0, 0}, (0 << 9) | (1 << 5) | 1, 0, {1980, 1, 1, 0, 0, 0}},
      {{2107, 12, 31, 23, 59, 58}, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29, {2107, 12, 31, 23, 59, 58}},
      // Odd seconds fall to the even second below.
      {{2024, 2, 29, 12, 30, 59}, (44 << 9) | (2 << 5) | 29, (12 << 11) | (30 << 5) | 29, {2024, 2, 29, 12, 30, 58}},
      // Before 1980 and after 2107 the first and the last stamp stand in, keeping the order.
      {{1975, 12, 31, 23, 59, 59}, (1 << 5) | 1, 0, {1980, 1, 1, 0, 0, 0}},
      {{2200, 6, 1, 8, 0, 0}, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29, {2107, 12, 31, 23, 59, 58}},
      // Fields out of range are pinned and do not spill into their neighbours.
      {{2000, 13, 32, 24, 60, 61}, (20 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29, {2000, 12, 31, 23, 59, 58}},
  };
  for (const StampCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.year << "-" << c.in.month << "-" << c.in.day << " "
                                    << c.in.hour << ":" << c.in.minute << ":" << c.in.second);
    const DosStamp s = PackStamp(c.in);
    EXPECT_EQ(s.date, c.date);
    EXPECT_EQ(s.time, c.time);
    const DosDateTime u = UnpackStamp(s);
    EXPECT_EQ(u.year, c.out.year);
    EXPECT_EQ(u.month, c.out.month);
    EXPECT_EQ(u.day, c.out.day);
    EXPECT_EQ(u.hour, c.out.hour);
    EXPECT_EQ(u.minute, c.out.minute);
    EXPECT_EQ(u.second, c.out.second);
  }
}

TEST(DosStampTest, PackedValuesOrderLikeTheirMoments) {
  // Callers compare stamps as numbers (date first, then time).
  auto key = [](DosStamp s) { return (uint32_t{s.date} << 16) | s.time; };
  EXPECT_LT(key(PackStamp({1975, 12, 31, 0, 0, 0})), key(PackStamp({1980, 1, 5, 0, 0, 0})));
  EXPECT_LT(key(PackStamp({1999, 12, 31, 23, 59, 58})), key(PackStamp({2000, 1, 1, 0, 0, 0})));
  EXPECT_EQ(key(PackStamp({2001, 5, 5, 5, 5, 4})), key(PackStamp({2001, 5, 5, 5, 5, 5})));
}

// A file system that only fills a search, for the shared FindNext.
class FixedSearchFileSystem : public FileSystem {
 public:
  int FindFirst(std::string_view, uint8_t, DirSearch& s, DirEntry& e) override {
    s.entries = {{"A.TXT", 0, {}, 1}, {"B.TXT", 0, {}, 2}};
    s.next = 0;
    return FindNext(s, e);
  }
  bool OpenReadWrite(std::string_view, DosStamp*) override { return false; }
  bool GetStamp(std::string_view, DosStamp&) override { return false; }
  bool CreateOrTruncate(std::string_view) override { return false; }
  bool Erase(std::string_view) override { return false; }
  bool Rename(std::string_view, std::string_view) override { return false; }
  bool MakeDirectory(std::string_view) override { return false; }
  bool ChangeDirectory(std::string_view) override { return false; }
  bool SelectDrive(char) override { return false; }
  std::string CurrentDirectory() override { return "C:\\"; }
  std::vector<char> Drives() override { return {}; }
  int64_t FreeSpace(std::string_view) override { return -1; }
  int64_t CopyWithStamp(std::string_view, std::string_view, const CopyOptions&) override {
    return -1;
  }
  bool FlushWrites() override { return true; }
};

TEST(FindNextTest, WalksTheEntriesThenReportsTheEndForGood) {
  FixedSearchFileSystem fs;
  DirSearch s;
  DirEntry e;
  ASSERT_EQ(fs.FindFirst("*.*", 0, s, e), kFindFound);
  EXPECT_EQ(e.name, "A.TXT");
  ASSERT_EQ(fs.FindNext(s, e), kFindFound);
  EXPECT_EQ(e.name, "B.TXT");
  EXPECT_EQ(fs.FindNext(s, e), kFindNoMoreEntries);
  EXPECT_EQ(e.name, "B.TXT");  // the last entry is left alone
  EXPECT_EQ(fs.FindNext(s, e), kFindNoMoreEntries);
}

}  // namespace
}  // namespace tandrell
