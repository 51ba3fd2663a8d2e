#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace tandrell {

// What the comparison decided for one file of a list.
enum class PairStatus : int16_t {
  NoPartner = 0,  // the other directory has no file of this name
  Newer = 1,      // the newer copy of a matched pair: copied over its partner
  Older = 2,      // the older copy of a matched pair: backed up and replaced
  Settled = 3,    // equal stamps, or a pair the user chose to bypass: nothing is done
};

// The most plain files one directory of a pair may hold (after the extension filter).
inline constexpr int kMaxFiles = 300;

struct FileEntry {
  std::string name;  // 8.3 name as the directory search reports it (upper case, or an alias)
  DosStamp stamp;
  uint64_t size = 0;
  PairStatus status = PairStatus::NoPartner;
};

// The plain files of one directory, in the order of the directory search (not sorted).
// Entries 0 to Count - 1 are valid.
struct FileList {
  int16_t Count = 0;
  std::array<FileEntry, kMaxFiles> entries;
};

// A stamp as one number: date in the upper 16 bits, time in the lower. Comparing two of them
// as unsigned numbers compares year, month, day, hour, minute and second in that order.
inline uint32_t PackedStamp(DosStamp s) { return (uint32_t{s.date} << 16) | s.time; }

}  // namespace tandrell
