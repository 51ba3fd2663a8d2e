#include "platform/posix/folder_names.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "platform/posix/dos_names.h"

namespace tandrell {

namespace {

constexpr size_t kAmbiguous = static_cast<size_t>(-1);
// Alias levels tried at once before the last resort below; with 36^5 hash values a rival beyond
// the first level is already a rarity.
constexpr unsigned kMaxRounds = 32;

}  // namespace

FolderNames::FolderNames(std::vector<HostEntry> entries) {
  entries_.reserve(entries.size());
  for (HostEntry& e : entries) entries_.push_back(FolderEntry{std::move(e.name), {}, e.type});
  Rebuild();
}

void FolderNames::Rebuild() {
  rivals_ = false;
  std::unordered_map<std::string, int> shortCount;
  for (const FolderEntry& e : entries_)
    if (IsShortName(e.host)) ++shortCount[UpperAscii(e.host)];

  std::unordered_set<std::string> plain;
  std::vector<size_t> aliased;
  for (size_t i = 0; i < entries_.size(); ++i) {
    FolderEntry& e = entries_[i];
    if (IsShortName(e.host)) {
      std::string upper = UpperAscii(e.host);
      if (shortCount[upper] == 1) {
        plain.insert(upper);
        e.dos = std::move(upper);
        continue;
      }
      rivals_ = true;  // "a.txt" beside "A.TXT": neither may claim the short name
    }
    aliased.push_back(i);
  }

  std::vector<unsigned> level(entries_.size(), 0);
  std::vector<size_t> pending = aliased;
  for (unsigned round = 0; round < kMaxRounds && !pending.empty(); ++round) {
    for (size_t i : pending) entries_[i].dos = ShortAlias(entries_[i].host, level[i]);
    std::unordered_map<std::string, std::vector<size_t>> claims;
    for (size_t i : aliased) claims[entries_[i].dos].push_back(i);
    pending.clear();
    for (auto& [alias, who] : claims) {
      if (who.size() > 1 || plain.count(alias)) {
        for (size_t i : who) {
          ++level[i];
          pending.push_back(i);
        }
      }
    }
    if (!pending.empty()) rivals_ = true;
  }
  if (!pending.empty()) {
    // Last resort, never expected in practice: settle the remaining claims one by one in the
    // order of the host names, so that the outcome still depends only on the folder's contents.
    std::set<std::string> taken(plain.begin(), plain.end());
    std::sort(pending.begin(), pending.end());
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    for (size_t i : aliased)
      if (!std::binary_search(pending.begin(), pending.end(), i)) taken.insert(entries_[i].dos);
    std::sort(pending.begin(), pending.end(),
              [&](size_t a, size_t b) { return entries_[a].host < entries_[b].host; });
    for (size_t i : pending) {
      while (taken.count(entries_[i].dos)) entries_[i].dos = ShortAlias(entries_[i].host, ++level[i]);
      taken.insert(entries_[i].dos);
    }
  }
  Index();
}

void FolderNames::Index() {
  byDos_.clear();
  byHost_.clear();
  byLongUpper_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) {
    const FolderEntry& e = entries_[i];
    byDos_[e.dos] = i;
    byHost_[e.host] = i;
    if (!IsShortName(e.host)) {
      auto [it, inserted] = byLongUpper_.emplace(UpperAscii(e.host), i);
      if (!inserted) it->second = kAmbiguous;
    }
  }
}

const FolderEntry* FolderNames::Find(std::string_view typed) const {
  if (auto it = byDos_.find(UpperAscii(typed)); it != byDos_.end()) return &entries_[it->second];
  if (IsShortName(typed)) return nullptr;
  if (const FolderEntry* e = FindHost(typed)) return e;
  if (auto it = byLongUpper_.find(UpperAscii(typed));
      it != byLongUpper_.end() && it->second != kAmbiguous)
    return &entries_[it->second];
  return nullptr;
}

const FolderEntry* FolderNames::FindHost(std::string_view host) const {
  auto it = byHost_.find(std::string(host));
  return it == byHost_.end() ? nullptr : &entries_[it->second];
}

void FolderNames::Add(std::string host, unsigned char type) {
  if (auto it = byHost_.find(host); it != byHost_.end()) {
    entries_[it->second].type = type;
    return;
  }
  const bool isShort = IsShortName(host);
  std::string dos = isShort ? UpperAscii(host) : ShortAlias(host);
  entries_.push_back(FolderEntry{std::move(host), std::move(dos), type});
  if (rivals_ || byDos_.count(entries_.back().dos)) {
    Rebuild();  // the newcomer has a rival, or names already depend on each other
    return;
  }
  const size_t i = entries_.size() - 1;
  const FolderEntry& e = entries_[i];
  byDos_[e.dos] = i;
  byHost_[e.host] = i;
  if (!isShort) {
    auto [it, inserted] = byLongUpper_.emplace(UpperAscii(e.host), i);
    if (!inserted) it->second = kAmbiguous;
  }
}

void FolderNames::Remove(std::string_view host) {
  auto it = byHost_.find(std::string(host));
  if (it == byHost_.end()) return;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
  // Without rivals every remaining name stays as it was; with them, one may now be free.
  if (rivals_)
    Rebuild();
  else
    Index();
}

}  // namespace tandrell
