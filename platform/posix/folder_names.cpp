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
constexpr unsigned kMaxRounds = kAliasLevels;

// How an entry's DOS name is formed.
enum class Kind {
  Plain,   // the first of its rivals (or without any), 8.3 shape: upper-cased, never moves
  Folded,  // the first of its rivals (or without any), other shape: ShortAlias
  Rival,   // behind another name of its rivals: RivalAlias
};

std::string Candidate(Kind kind, const std::string& host, unsigned level) {
  switch (kind) {
    case Kind::Plain:
      return UpperAscii(host);
    case Kind::Folded:
      return ShortAlias(host, level);
    case Kind::Rival:
      break;
  }
  return RivalAlias(host, level);
}

}  // namespace

FolderNames::FolderNames(std::vector<HostEntry> entries) {
  entries_.reserve(entries.size());
  for (HostEntry& e : entries) entries_.push_back(FolderEntry{std::move(e.name), {}, e.type});
  Rebuild();
}

FolderNames::Forms FolderNames::FormsOfEntries() const {
  Forms forms{std::vector<std::string>(entries_.size()), std::vector<bool>(entries_.size())};
  for (size_t i = 0; i < entries_.size(); ++i) {
    forms.upper[i] = UpperAscii(entries_[i].host);
    forms.isShort[i] = IsShortName(entries_[i].host);
  }
  return forms;
}

void FolderNames::Rebuild() {
  // Each host name upper-cased once: the key of its set of rivals, and for a short name its DOS
  // name. The maps below look at these strings, which stay put until the end.
  const size_t n = entries_.size();
  Forms forms = FormsOfEntries();
  const std::vector<std::string>& upper = forms.upper;
  const std::vector<bool>& isShort = forms.isShort;

  // The first of each set of rivals, by exact byte order.
  std::unordered_map<std::string_view, size_t> first;
  first.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    auto [it, inserted] = first.emplace(upper[i], i);
    if (!inserted && entries_[i].host < entries_[it->second].host) it->second = i;
  }

  std::unordered_set<std::string_view> plain;
  std::vector<Kind> kind(n, Kind::Rival);
  std::vector<size_t> aliased;
  for (size_t i = 0; i < n; ++i) {
    if (first.find(upper[i])->second == i) {
      if (isShort[i]) {
        kind[i] = Kind::Plain;
        plain.insert(upper[i]);
        entries_[i].dos = upper[i];
        continue;
      }
      kind[i] = Kind::Folded;
    }
    aliased.push_back(i);
  }

  std::vector<unsigned> level(n, 0);
  std::vector<size_t> pending = aliased;
  for (unsigned round = 0; round < kMaxRounds && !pending.empty(); ++round) {
    for (size_t i : pending) entries_[i].dos = Candidate(kind[i], entries_[i].host, level[i]);
    std::unordered_map<std::string, std::vector<size_t>> claims;
    claims.reserve(aliased.size());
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
  }
  if (!pending.empty()) {
    // Last resort, never expected in practice: settle the remaining claims one by one in the
    // order of the host names, so that the outcome still depends only on the folder's contents.
    std::set<std::string> taken;
    for (std::string_view name : plain) taken.emplace(name);
    std::sort(pending.begin(), pending.end());
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    for (size_t i : aliased)
      if (!std::binary_search(pending.begin(), pending.end(), i)) taken.insert(entries_[i].dos);
    std::sort(pending.begin(), pending.end(),
              [&](size_t a, size_t b) { return entries_[a].host < entries_[b].host; });
    for (size_t i : pending) {
      while (taken.count(entries_[i].dos))
        entries_[i].dos = Candidate(kind[i], entries_[i].host, ++level[i]);
      taken.insert(entries_[i].dos);
    }
  }
  Index(std::move(forms));
}

void FolderNames::Index() { Index(FormsOfEntries()); }

void FolderNames::Index(Forms forms) {
  std::vector<std::string>& upper = forms.upper;
  const std::vector<bool>& isShort = forms.isShort;
  byDos_.clear();
  byHost_.clear();
  caseCount_.clear();
  byLongUpper_.clear();
  // Sized once: a folder of a few hundred names would otherwise rehash each map several times.
  byDos_.reserve(entries_.size());
  byHost_.reserve(entries_.size());
  caseCount_.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    const FolderEntry& e = entries_[i];
    byDos_[e.dos] = i;
    byHost_[e.host] = i;
    if (isShort[i]) {
      ++caseCount_[std::move(upper[i])];
    } else {
      ++caseCount_[upper[i]];
      auto [it, inserted] = byLongUpper_.emplace(std::move(upper[i]), i);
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

bool FolderNames::HasCaseRival(std::string_view host) const {
  auto it = caseCount_.find(UpperAscii(host));
  const size_t self = FindHost(host) ? 1 : 0;
  return it != caseCount_.end() && it->second > self;
}

void FolderNames::Add(std::string host, unsigned char type, std::string_view madeAs) {
  if (auto it = byHost_.find(host); it != byHost_.end()) {
    entries_[it->second].type = type;
    return;
  }
  // The newcomer's own names, in the order a listing would try them. With a rival already
  // here, the rival keeps its name, so the newcomer stands behind it whatever the byte order.
  const std::string upper = UpperAscii(host);
  const bool hasRival = caseCount_.count(upper) != 0;
  const bool isShort = IsShortName(host);
  auto free = [&](const std::string& name) { return !byDos_.count(name); };
  auto own = [&](unsigned level) {
    return hasRival || isShort ? RivalAlias(host, level) : ShortAlias(host, level);
  };
  std::string dos;
  if (!madeAs.empty() && CanStandFor(madeAs, host) && free(UpperAscii(madeAs)))
    dos = UpperAscii(madeAs);  // the name the caller made it under
  if (dos.empty() && isShort && !hasRival && free(upper)) dos = upper;
  for (unsigned level = 0; dos.empty(); ++level) {
    std::string candidate = own(level);
    if (free(candidate)) dos = std::move(candidate);
  }

  const size_t i = entries_.size();
  entries_.push_back(FolderEntry{std::move(host), std::move(dos), type});
  const FolderEntry& e = entries_.back();
  byDos_[e.dos] = i;
  byHost_[e.host] = i;
  ++caseCount_[upper];
  if (!isShort) {
    auto [it, inserted] = byLongUpper_.emplace(upper, i);
    if (!inserted) it->second = kAmbiguous;
  }
}

void FolderNames::Remove(std::string_view host) {
  auto it = byHost_.find(std::string(host));
  if (it == byHost_.end()) return;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
  // A name freed here stays unused until the next listing: no other entry moves into it.
  Index();
}

}  // namespace tandrell
