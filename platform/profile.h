#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/interface.h"

namespace tandrell {

// The settings directory (the program's "Windows directory") and the private-profile
// functions on initialization files in it. `file` is always a bare file name such as
// "TANDRELL.INI"; it names a file in the settings directory.
//
// Format: "[Section]" lines and "Key=Value" lines; section and key names match without regard
// to case, the first matching key wins, blanks around names and values are ignored and lines
// starting with ';' are comments. As Windows reads such files: a value held in a pair of
// matching quotes ("..." or '...') reads without them, a section line without its ']' still
// opens its section, and lines may end in CR LF, LF or CR alone.
class ProfileService : public Interface {
 public:
  // The host path of the settings directory, created when missing; nullopt when it cannot be
  // had.
  virtual std::optional<std::string> WindowsDirectory() = 0;

  // The leading signed decimal number of the value (its quotes taken off), taken modulo 2^32
  // like the Windows read (4294967298 gives 2); 0 when the value does not start with one; `def`
  // when the key (or the file, or the section) is missing.
  virtual int GetInt(std::string_view section, std::string_view key, int def,
                     std::string_view file) = 0;
  // The value cut to size-1 characters, or `def` (cut likewise) when the key is missing.
  virtual std::string GetString(std::string_view section, std::string_view key,
                                std::string_view def, int size, std::string_view file) = 0;
  // The names of the section's keys in file order; empty when the section is missing or has no
  // key.
  virtual std::vector<std::string> GetKeys(std::string_view section, std::string_view file) = 0;
  // Sets the key to `value`: in place when it exists, else appended at the end of its section,
  // the section appended at the end of the file when missing, the file created when missing.
  // Every other line is kept as it was. The file is replaced in one rename. False on failure.
  virtual bool WriteString(std::string_view section, std::string_view key, std::string_view value,
                           std::string_view file) = 0;

  // Plain file operations on a file of the settings directory.
  virtual bool Exists(std::string_view file) = 0;
  virtual bool Erase(std::string_view file) = 0;     // false when it cannot be erased
  virtual bool Truncate(std::string_view file) = 0;  // empties (or creates) it; false on failure
  // The host path of a file in the settings directory; nullopt when the directory is missing.
  virtual std::optional<std::string> HostPath(std::string_view file) = 0;

  // The system's reason for the last operation that failed ("Permission denied"), for reports
  // that must name it; empty when none is known.
  virtual std::string LastError() { return {}; }
};

// Forwards every call; tests derive from it to inject faults.
class ProfileServiceWrapper : public ProfileService {
 public:
  explicit ProfileServiceWrapper(ProfileService& target) : target_(target) {}
  std::optional<std::string> WindowsDirectory() override { return target_.WindowsDirectory(); }
  int GetInt(std::string_view s, std::string_view k, int d, std::string_view f) override {
    return target_.GetInt(s, k, d, f);
  }
  std::string GetString(std::string_view s, std::string_view k, std::string_view d, int n,
                        std::string_view f) override {
    return target_.GetString(s, k, d, n, f);
  }
  std::vector<std::string> GetKeys(std::string_view s, std::string_view f) override {
    return target_.GetKeys(s, f);
  }
  bool WriteString(std::string_view s, std::string_view k, std::string_view v,
                   std::string_view f) override {
    return target_.WriteString(s, k, v, f);
  }
  bool Exists(std::string_view f) override { return target_.Exists(f); }
  bool Erase(std::string_view f) override { return target_.Erase(f); }
  bool Truncate(std::string_view f) override { return target_.Truncate(f); }
  std::optional<std::string> HostPath(std::string_view f) override { return target_.HostPath(f); }
  std::string LastError() override { return target_.LastError(); }

 private:
  ProfileService& target_;
};

}  // namespace tandrell
