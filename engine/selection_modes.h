#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/services.h"
#include "settings/settings.h"

namespace tandrell {

struct EngineState;

// Dir 1 and its subdirectories in breadth-first order: entry 0 is Dir 1 as typed. At most 20
// directories are handled per Twyn; a count of 21 means the tree was larger.
struct SubdirTable {
  static constexpr int kMaxDirs = 20;
  std::array<std::string, kMaxDirs + 1> entries;
  int16_t SubdirCount = 0;
};

// Appends the subdirectories of `directory` (names lower-cased; any attribute besides the
// directory bit excludes a directory) to the table. Shows the capacity message, owned by
// `mainWindow`, once the table holds more than 20 directories.
void CollectSubdirs(Services& sv, SubdirTable& table, const std::string& directory,
                    Window& mainWindow);

// Fills the table with `dir1` and its subdirectory tree, breadth-first, stopping past 20.
void WalkSubdirs(Services& sv, SubdirTable& table, const std::string& dir1, Window& mainWindow);

// The Twyn button: runs one update run per directory pair of the current directory selection
// mode (the two fields, Dir 1's tree on Dir 2's drive, or the batch's pair list of `pairCount`
// entries), then shows the "Done" dialog.
void TwynCommand(Services& sv, SharedState& st, EngineState& es, int pairCount,
                 Window& mainWindow);

}  // namespace tandrell
