/*
 * Gives tests a private temporary directory plus file helpers on it. TempDir creates a unique
 * folder with mkdtemp, and every helper builds its host path through operator/. The destructor
 * first restores owner rights on folders, then removes everything, ignoring errors. LocalTime and
 * HostNames are free helpers for setting times and listing folders.
 */
#include "tests/support/temp_dir.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace tandrell::testing {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR is treated the same as an unset one.
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tandrell-test-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so the buffer must be writable.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests make files read-only; give write access back so that everything can go.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    // Only folders need the owner's write and search rights for their entries to be removed.
    // Symlinks are skipped so that nothing outside the directory is changed.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

// A plain join with no normalising: "a/b" gives path_ + "/a/b".
std::string TempDir::operator/(std::string_view rel) const { return path_ + "/" + std::string(rel); }

std::string TempDir::Write(std::string_view rel, std::string_view content) const {
  fs::path p = *this / rel;
  fs::create_directories(p.parent_path());
  // Binary and trunc make the file hold exactly `content`, replacing anything that was there
  // before.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return p.string();
}

std::string TempDir::MakeDir(std::string_view rel) const {
  fs::path p = *this / rel;
  fs::create_directories(p);
  return p.string();
}

std::string TempDir::Read(std::string_view rel) const {
  std::ifstream in(*this / rel, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempDir::Exists(std::string_view rel) const {
  struct stat st;
  return lstat((*this / rel).c_str(), &st) == 0;
}

void TempDir::SetMTime(std::string_view rel, std::time_t when) const {
  // Sets both access and modification time to `when`, with zero microseconds.
  struct timeval tv[2] = {{when, 0}, {when, 0}};
  utimes((*this / rel).c_str(), tv);
}

std::time_t TempDir::MTime(std::string_view rel) const {
  struct stat st;
  // Returns 0 when the file cannot be examined.
  if (stat((*this / rel).c_str(), &st) != 0) return 0;
  return st.st_mtime;
}

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // -1 lets mktime decide whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

std::vector<std::string> HostNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // An error ends the loop and keeps the names gathered so far.
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::end(it); it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tandrell::testing
