#include "engine/backup_name.h"

namespace tandrell {

namespace {

// Where the file name starts in `path`.
size_t NameStart(std::string_view path) {
  const size_t separator = path.find_last_of("\\/");
  if (separator != std::string_view::npos) return separator + 1;
  return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

// Where the "~" goes: three characters before the end of the name, or in front of a name
// shorter than that.
size_t TildeAt(std::string_view path) {
  const size_t start = NameStart(path);
  return path.size() - start >= 3 ? path.size() - 3 : start;
}

}  // namespace

std::string DateLookupBackupNameOf(std::string_view path) {
  if (NameStart(path) == path.size()) return std::string(path);
  const size_t at = TildeAt(path);
  std::string name(path.substr(0, at));
  name += '~';
  // A long name loses its last character; a short one keeps all of it.
  const size_t kept = path.size() - at >= 3 ? 2 : path.size() - at;
  name += path.substr(at, kept);
  return name;
}

std::string BackupNameOf(std::string_view path) {
  if (NameStart(path) == path.size() || path[TildeAt(path)] == '~') return std::string(path);
  return DateLookupBackupNameOf(path);
}

}  // namespace tandrell
