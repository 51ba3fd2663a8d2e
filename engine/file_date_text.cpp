#include "engine/file_date_text.h"


#include "engine/backup_name.h"

namespace tandrell {

namespace {

// Appends `n` (not negative) in decimal, with at least `width` digits.
void AppendNumber(std::string& out, int n, int width = 1) {
  char digits[12];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && len < 11);
  while (len < width) digits[len++] = '0';
  while (len > 0) out += digits[--len];
}

}  // namespace

// "M/D/Y  H:MM:SS AM", written by hand: it is made for every file a run handles.
std::string FormatFileDateText(DosStamp stamp) {
  const DosDateTime t = UnpackStamp(stamp);
  int hour = t.hour;
  const char* suffix = "AM";
  if (hour >= 12) {
    suffix = "PM";
    if (hour > 12) hour -= 12;
  }
  std::string text;
  text.reserve(24);
  AppendNumber(text, t.month);
  text += '/';
  AppendNumber(text, t.day);
  text += '/';
  AppendNumber(text, t.year - 1900);
  text += "  ";
  AppendNumber(text, hour);
  text += ':';
  AppendNumber(text, t.minute, 2);
  text += ':';
  AppendNumber(text, t.second, 2);
  text += ' ';
  text += suffix;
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
