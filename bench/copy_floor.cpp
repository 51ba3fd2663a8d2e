// The least a crash-safe copy of a tree of new files costs on this machine: what a fresh Twyn
// does for each file, with nothing around it. Each source folder is listed and every entry's
// status read (a Twyn's listing of Dir 1); each file is opened, its status read again, copied
// into an unnamed temporary file in the target folder, stamped and linked under its name.
// No progress, no names of the DOS view, no checks beyond the calls' own results.
//
// bench/run.sh builds it and times it beside the Twyn and `cp -rp`: the Twyn's time above it is
// the program's own work; its time against `cp -rp` is the cost of never leaving a half-copied
// file under a real name.
//
//   copy-floor SOURCE TARGET    (TARGET must not exist)
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

bool Fail(const std::string& what) {
  std::fprintf(stderr, "copy-floor: %s: %s\n", what.c_str(), std::strerror(errno));
  return false;
}

bool CopyFile(int from, int to, const std::string& name, const std::string& where) {
  const int in = openat(from, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return Fail(where + name);
  struct stat st;
  bool ok = fstat(in, &st) == 0;
  const int out = ok ? openat(to, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, st.st_mode & 0777) : -1;
  ok = out >= 0;
  for (off_t left = st.st_size; ok && left > 0;) {
    const ssize_t n = copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
    ok = n > 0;
    left -= n;
  }
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ok = ok && futimens(out, times) == 0 &&
       linkat(out, "", to, name.c_str(), AT_EMPTY_PATH) == 0;
  if (!ok) Fail(where + name);
  if (out >= 0) close(out);
  close(in);
  return ok;
}

bool CopyTree(int parent, const std::string& source, int targetParent, const std::string& target,
              const std::string& where) {
  const int from = openat(parent, source.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (from < 0) return Fail(where);
  if (mkdirat(targetParent, target.c_str(), 0755) != 0) return Fail(where + " (target)");
  const int to = openat(targetParent, target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (to < 0) return Fail(where + " (target)");

  std::vector<std::string> files, folders;
  DIR* dir = fdopendir(dup(from));
  if (!dir) return Fail(where);
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (fstatat(from, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Fail(where + name);
    if (S_ISREG(st.st_mode)) files.push_back(name);
    if (S_ISDIR(st.st_mode)) folders.push_back(name);
  }
  closedir(dir);

  bool ok = true;
  for (const std::string& name : files) ok = ok && CopyFile(from, to, name, where + "/");
  for (const std::string& name : folders)
    ok = ok && CopyTree(from, name, to, name, where + "/" + name);
  close(to);
  close(from);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: copy-floor SOURCE TARGET\n");
    return 2;
  }
  return CopyTree(AT_FDCWD, argv[1], AT_FDCWD, argv[2], argv[1]) ? 0 : 1;
}
