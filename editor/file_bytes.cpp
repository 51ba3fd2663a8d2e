#include "editor/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/posix/atomic_file.h"
#include "platform/posix/unique_fd.h"

namespace tandrell::editor {
namespace {

std::string ErrorText(int err) { return std::strerror(err); }

// The file a write to `path` must replace: the final target of a symbolic link, else `path`.
std::string WriteTarget(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved)) return resolved;
  // A link to a file that is not there yet: create that file where the link points.
  std::string target = path;
  for (int depth = 0; depth < 40; ++depth) {
    char buf[PATH_MAX];
    ssize_t n = readlink(target.c_str(), buf, sizeof buf - 1);
    if (n < 0) break;
    std::string next(buf, static_cast<size_t>(n));
    if (next.empty() || next[0] != '/') {
      size_t slash = target.rfind('/');
      next = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + next;
    }
    target = next;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
  }
  return target;
}

}  // namespace

FileRead ReadWholeFile(const std::string& path) {
  FileRead result;
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    if (errno == ENOENT) {
      result.ok = true;  // no such file: the caller starts a new one
      return result;
    }
    result.error = ErrorText(errno);
    return result;
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = ErrorText(errno);
      return result;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  result.ok = true;
  result.bytes = std::move(bytes);
  return result;
}

std::string WriteFileAtomically(const std::string& path, std::string_view bytes) {
  const std::string target = WriteTarget(path);
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);

  struct stat old;
  const bool replacing = stat(target.c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) return ErrorText(EISDIR);
  // The rename would replace a file that the user may not write; refuse as a write would.
  if (replacing && access(target.c_str(), W_OK) != 0) return ErrorText(errno);

  AtomicFile file;
  if (!file.Create(dir, 0666) || !file.WriteAll(bytes)) return ErrorText(errno);
  if (replacing) {
    if (fchmod(file.fd(), old.st_mode & 07777) != 0) return ErrorText(errno);
    // Only a privileged editor can give a file back to its owner; others keep theirs anyway.
    if (fchown(file.fd(), old.st_uid, old.st_gid) != 0) {
    }
  }
  if (!file.Finish(Durability::kSync) || !file.Commit(base, Replace::kAllowed))
    return ErrorText(errno);
  return {};
}

}  // namespace tandrell::editor
