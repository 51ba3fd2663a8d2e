#include "engine/file_date_text.h"


#include "engine/backup_name.h"

namespace tandrell {

namespace {

// Writes `n` (not negative) in decimal at `p`, with at least `width` digits; gives the end.
char* PutNumber(char* p, int n, int width = 1) {
  char digits[12];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && len < 11);
  while (len < width) digits[len++] = '0';
  while (len > 0) *p++ = digits[--len];
  return p;
}

// The date text of `stamp` into `out`, which keeps its room: it is made for every file a run
// handles.
void AssignFileDateText(std::string& out, DosStamp stamp) {
  const DosDateTime t = UnpackStamp(stamp);
  int hour = t.hour;
  char suffix = 'A';
  if (hour >= 12) {
    suffix = 'P';
    if (hour > 12) hour -= 12;
  }
  char text[40];
  char* p = PutNumber(text, t.month);
  *p++ = '/';
  p = PutNumber(p, t.day);
  *p++ = '/';
  p = PutNumber(p, t.year - 1900);
  *p++ = ' ';
  *p++ = ' ';
  p = PutNumber(p, hour);
  *p++ = ':';
  p = PutNumber(p, t.minute, 2);
  *p++ = ':';
  p = PutNumber(p, t.second, 2);
  *p++ = ' ';
  *p++ = suffix;
  *p++ = 'M';
  out.assign(text, p);
}

}  // namespace

// "M/D/Y  H:MM:SS AM".
std::string FormatFileDateText(DosStamp stamp) {
  std::string text;
  AssignFileDateText(text, stamp);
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
  if (found)
    AssignFileDateText(slot, stamp);
  else
    slot.clear();
}

}  // namespace tandrell
