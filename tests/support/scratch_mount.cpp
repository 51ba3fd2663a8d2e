/*
 * Mounts a small scratch file system for one test and takes it down again when the object is
 * destroyed. Fat checks for both outside programs and for /dev/fuse, builds an image with
 * mkfs.vfat, mounts it with fusefat, then polls until the folder really is a mount point. Tmpfs
 * calls mount directly. Each factory returns null and fills `why` on any failure. The destructor
 * unmounts through fusermount for FUSE mounts and falls back to a lazy detach.
 */
#include "tests/support/scratch_mount.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace tandrell::testing {

namespace {

bool HaveProgram(const std::string& name) {
  // Runs through the shell: `command -v` exits with 0 only when the program is found, and its
  // output is thrown away.
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Quoted(const std::string& s) {
  std::string out = "'";
  // Each single quote becomes '\'' (close the quote, an escaped quote, reopen it), so "it's" turns
  // into 'it'\''s' for the shell.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Whether `dir` is the root of a file system of its own.
bool IsMountPoint(const std::string& dir) {
  struct stat a, b;
  // A mount point's device differs from that of its parent folder. A failing stat on either path
  // counts as not mounted.
  return stat(dir.c_str(), &a) == 0 && stat((dir + "/..").c_str(), &b) == 0 && a.st_dev != b.st_dev;
}

}  // namespace

std::unique_ptr<ScratchMount> ScratchMount::Fat(const std::string& image, const std::string& dir,
                                                int kib, std::string& why) {
  for (const char* program : {"fusefat", "mkfs.vfat"}) {
    if (!HaveProgram(program)) {
      why = std::string(program) + " is not installed (Debian: apt-get install fusefat dosfstools)";
      return nullptr;
    }
  }
  if (access("/dev/fuse", R_OK | W_OK) != 0) {
    why = "/dev/fuse is missing or not usable here";
    return nullptr;
  }
  std::error_code ec;
  // The error is ignored here: a missing folder shows up as a failed mount below.
  std::filesystem::create_directories(dir, ec);
  if (std::system(("mkfs.vfat -C " + Quoted(image) + " " + std::to_string(kib) +
                   " >/dev/null 2>&1").c_str()) != 0) {
    why = "mkfs.vfat could not make " + image;
    return nullptr;
  }
  if (std::system(("fusefat -o rw+ " + Quoted(image) + " " + Quoted(dir) + " >/dev/null 2>&1")
                      .c_str()) != 0) {
    why = "fusefat could not mount " + image + " (no right to mount here?)";
    return nullptr;
  }
  // The daemon may take a moment to answer; give it a deadline.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // fusefat can return before the daemon serves the folder, so this waits until the device changes
  // or 10 s pass.
  while (!IsMountPoint(dir)) {
    if (std::chrono::steady_clock::now() > deadline) {
      why = "fusefat did not mount " + dir + " within 10 s";
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::unique_ptr<ScratchMount>(new ScratchMount(dir, true));
}

std::unique_ptr<ScratchMount> ScratchMount::Tmpfs(const std::string& dir, long bytes,
                                                  std::string& why) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::string options = "size=" + std::to_string(bytes);
  // MS_NOSUID | MS_NODEV keep set-user-id bits and device files on the scratch system from taking
  // effect.
  if (mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    why = "cannot mount a tmpfs here (mounting needs root)";
    return nullptr;
  }
  return std::unique_ptr<ScratchMount>(new ScratchMount(dir, false));
}

ScratchMount::~ScratchMount() {
  // When fusermount succeeds the mount is gone. Otherwise, and always for tmpfs, MNT_DETACH
  // unmounts lazily even while files are still open.
  if (fuse_ && std::system(("fusermount -u " + Quoted(dir_) + " >/dev/null 2>&1").c_str()) == 0)
    return;
  umount2(dir_.c_str(), MNT_DETACH);
}

}  // namespace tandrell::testing
