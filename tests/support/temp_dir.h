#pragma once
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace tandrell::testing {

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The host path of `rel` inside the directory.
  std::string operator/(std::string_view rel) const;

  // Writes a file (creating parent folders); returns its host path.
  std::string Write(std::string_view rel, std::string_view content) const;
  // Makes a folder and its parents; returns its host path.
  std::string MakeDir(std::string_view rel) const;
  // The whole content of a file; "" when it cannot be read.
  std::string Read(std::string_view rel) const;
  bool Exists(std::string_view rel) const;
  // Sets the modification time of `rel` (seconds since the epoch).
  void SetMTime(std::string_view rel, std::time_t when) const;
  std::time_t MTime(std::string_view rel) const;

 private:
  std::string path_;
};

// The names in the host folder `folder`, dot-files included (but not "." and ".."), sorted;
// none when it cannot be read.
std::vector<std::string> HostNames(const std::string& folder);

// Seconds since the epoch for a local date and time.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second);

}  // namespace tandrell::testing
