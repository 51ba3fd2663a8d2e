#include "platform/posix/dos_names.h"

#include <cstring>

namespace tandrell {

bool IsDosNameChar(unsigned char c) {
  if (IsAsciiLetter(static_cast<char>(c)) || (c >= '0' && c <= '9')) return true;
  return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

bool IsShortName(std::string_view name) {
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
  for (char c : base)
    if (!IsDosNameChar(static_cast<unsigned char>(c))) return false;
  for (char c : ext)  // a second dot fails here
    if (!IsDosNameChar(static_cast<unsigned char>(c))) return false;
  return true;
}

namespace {

// The first `count` DOS name characters of `text`, upper-cased; other bytes are dropped.
std::string UsableChars(std::string_view text, size_t count) {
  std::string out;
  for (char c : text) {
    if (out.size() == count) break;
    if (IsDosNameChar(static_cast<unsigned char>(c))) out += c;
  }
  return UpperAscii(out);
}

uint64_t HashName(std::string_view name, unsigned level) {
  uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
  for (unsigned char c : name) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  h ^= static_cast<uint64_t>(level) * 0x9e3779b97f4a7c15ULL;
  // A final mix (splitmix64) so that names differing in their last byte spread over all digits.
  h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
  h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
  return h ^ (h >> 31);
}

// The alias shape around a hash of `hashed`: readable parts come from `hostName`.
std::string AliasOf(std::string_view hostName, std::string_view hashed, unsigned level) {
  // Leading dots (hidden names) carry no information for the alias.
  std::string_view rest = hostName;
  while (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
  std::string_view stem = rest, ext;
  const size_t dot = rest.rfind('.');
  if (dot != std::string_view::npos) {
    stem = rest.substr(0, dot);
    ext = rest.substr(dot + 1);
  }
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  uint64_t h = HashName(hashed, level);
  std::string alias = UsableChars(stem, 2) + "~";
  for (int i = 0; i < 5; ++i) {
    alias += kDigits[h % 36];
    h /= 36;
  }
  const std::string e = UsableChars(ext, 3);
  if (!e.empty()) alias += "." + e;
  return alias;
}

}  // namespace

std::string ShortAlias(std::string_view hostName, unsigned level) {
  return AliasOf(hostName, UpperAscii(hostName), level);
}

std::string RivalAlias(std::string_view hostName, unsigned level) {
  // A zero byte never stands in a host name: the hash input differs from every folded name.
  std::string hashed(1, '\0');
  hashed += hostName;
  return AliasOf(hostName, hashed, level);
}

bool CanStandFor(std::string_view dosName, std::string_view hostName) {
  const std::string wanted = UpperAscii(dosName);
  if (IsShortName(hostName) && wanted == UpperAscii(hostName)) return true;
  for (unsigned level = 0; level < kAliasLevels; ++level)
    if (wanted == ShortAlias(hostName, level) || wanted == RivalAlias(hostName, level)) return true;
  return false;
}

}  // namespace tandrell
