#include "engine/backup_name.h"

namespace tandrell {

std::string DateLookupBackupNameOf(std::string_view path) {
  if (path.size() < 3) return std::string(path);
  const size_t at = path.size() - 3;
  std::string name(path.substr(0, at));
  name += '~';
  name += path.substr(at, 2);
  return name;
}

std::string BackupNameOf(std::string_view path) {
  if (path.size() < 3 || path[path.size() - 3] == '~') return std::string(path);
  return DateLookupBackupNameOf(path);
}

}  // namespace tandrell
