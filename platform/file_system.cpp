#include "platform/file_system.h"

#include <algorithm>

namespace tandrell {

const std::error_category& FileSystemCategory() {
  class Category final : public std::error_category {
   public:
    const char* name() const noexcept override { return "tandrell file system"; }
    std::string message(int value) const override {
      switch (static_cast<FileSystemError>(value)) {
        case FileSystemError::kChangedSinceCompared:
          return "The file has changed since it was compared";
        case FileSystemError::kNameNotClear:
          return "Another file there has the same name in other letter case";
        case FileSystemError::kStampNotKept:
          return "The file system does not keep the file's time";
      }
      return "Unknown error";
    }
  };
  static const Category category;
  return category;
}

int FileSystem::FindNext(DirSearch& search, DirEntry& entry) {
  if (search.next >= search.entries.size()) return kFindNoMoreEntries;
  entry = search.entries[search.next++];
  return kFindFound;
}

DosDateTime UnpackStamp(DosStamp stamp) {
  DosDateTime dt;
  dt.year = 1980 + (stamp.date >> 9);
  dt.month = (stamp.date >> 5) & 0x0F;
  dt.day = stamp.date & 0x1F;
  dt.hour = stamp.time >> 11;
  dt.minute = (stamp.time >> 5) & 0x3F;
  dt.second = (stamp.time & 0x1F) * 2;
  return dt;
}

DosStamp PackStamp(const DosDateTime& in) {
  // Clamping the whole moment (not just the year) keeps stamps in the order of the times they
  // stand for: 31 Dec 1975 must not come out later than 5 Jan 1980.
  DosDateTime dt = in;
  if (dt.year < 1980) dt = DosDateTime{1980, 1, 1, 0, 0, 0};
  if (dt.year > 2107) dt = DosDateTime{2107, 12, 31, 23, 59, 58};
  // Out-of-range fields are pinned so that they cannot spill into the neighbouring bit fields.
  const int month = std::clamp(dt.month, 1, 12);
  const int day = std::clamp(dt.day, 1, 31);
  const int hour = std::clamp(dt.hour, 0, 23);
  const int minute = std::clamp(dt.minute, 0, 59);
  const int second = std::clamp(dt.second, 0, 59);
  DosStamp s;
  s.date = static_cast<uint16_t>(((dt.year - 1980) << 9) | (month << 5) | day);
  s.time = static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
  return s;
}

}  // namespace tandrell
