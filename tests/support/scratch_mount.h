#pragma once
#include <memory>
#include <string>

namespace tandrell::testing {

// A small file system mounted for one test, unmounted again when the object goes. Declare it
// after the TempDir that holds its mount point, so that it goes first.
class ScratchMount {
 public:
  // A new FAT file system of `kib` KiB in the image file `image`, mounted at the folder `dir`
  // (made when missing) through fusefat in user space. Null when that cannot be done here (no
  // fusefat or mkfs.vfat, no /dev/fuse, not allowed to mount); `why` then says what is missing.
  static std::unique_ptr<ScratchMount> Fat(const std::string& image, const std::string& dir,
                                           int kib, std::string& why);
  // A tmpfs of `bytes` bytes at `dir` (needs the right to mount). Null with `why` on failure.
  static std::unique_ptr<ScratchMount> Tmpfs(const std::string& dir, long bytes, std::string& why);

  ~ScratchMount();
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;

  const std::string& dir() const { return dir_; }

 private:
  ScratchMount(std::string dir, bool fuse) : dir_(std::move(dir)), fuse_(fuse) {}
  std::string dir_;
  bool fuse_;
};

}  // namespace tandrell::testing
