#include "engine/file_date_text.h"

#include <cstdio>

#include "engine/backup_name.h"

namespace tandrell {

std::string FormatFileDateText(DosStamp stamp) {
  const DosDateTime t = UnpackStamp(stamp);
  int hour = t.hour;
  const char* suffix = "AM";
  if (hour >= 12) {
    suffix = "PM";
    if (hour > 12) hour -= 12;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%d/%d/%d  %d:%02d:%02d %s", t.month, t.day, t.year - 1900, hour,
                t.minute, t.second, suffix);
  return text;
}

void MakeFileDateText(FileSystem& fs, const Settings& settings, EngineState& es,
                      std::string_view path, DateTextKind kind) {
  const bool viaBackup = (kind == DateTextKind::Dir1ViaBackup || kind == DateTextKind::Dir2ViaBackup) &&
                         settings.CreateBackup != 0;
  DosStamp stamp;
  const bool found = (viaBackup && fs.GetStamp(DateLookupBackupNameOf(path), stamp)) ||
                     fs.GetStamp(path, stamp);
  std::string& slot = (kind == DateTextKind::Dir1Plain || kind == DateTextKind::Dir1ViaBackup)
                          ? es.Dir1DateText
                          : es.Dir2DateText;
  slot = found ? FormatFileDateText(stamp) : std::string();
}

}  // namespace tandrell
