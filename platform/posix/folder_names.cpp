#include "platform/posix/folder_names.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "platform/posix/dos_names.h"

namespace tandrell {

namespace {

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

// FNV-1a, with the high bits folded down: the index uses the low ones.
uint64_t HashOf(std::string_view key) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (const char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return h ^ (h >> 29);
}

}  // namespace

void FolderNames::Index::Clear(size_t expected) {
  size_t slots = 16;
  while (slots < expected * 2) slots *= 2;
  slots_.assign(slots, Slot{});
  used_ = 0;
}

void FolderNames::Index::Grow(size_t slots) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(slots, Slot{});
  const size_t mask = slots - 1;
  for (const Slot& s : old) {
    if (s.entry == kNone) continue;
    size_t at = s.hash & mask;
    while (slots_[at].entry != kNone) at = (at + 1) & mask;
    slots_[at] = s;
  }
}

void FolderNames::Index::Insert(uint32_t entry, uint64_t hash) {
  if ((used_ + 1) * 2 > slots_.size()) Grow(std::max<size_t>(16, slots_.size() * 2));
  const size_t mask = slots_.size() - 1;
  size_t at = hash & mask;
  while (slots_[at].entry != kNone) at = (at + 1) & mask;
  slots_[at] = Slot{entry, static_cast<uint32_t>(hash)};
  ++used_;
}

template <class Match>
uint32_t FolderNames::Index::Scan(uint64_t hash, Match match) const {
  if (slots_.empty()) return kNone;
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask; slots_[at].entry != kNone; at = (at + 1) & mask)
    if (slots_[at].hash == static_cast<uint32_t>(hash) && match(slots_[at].entry))
      return slots_[at].entry;
  return kNone;
}

FolderNames::FolderNames(std::vector<HostEntry> entries) {
  entries_.reserve(entries.size());
  for (HostEntry& e : entries) entries_.push_back(FolderEntry{std::move(e.name), {}, e.type});
  Rebuild();
}

void FolderNames::Rebuild() {
  // Each host name upper-cased once: the key of its set of rivals, and for a short name its DOS
  // name.
  const size_t n = entries_.size();
  upper_.resize(n);
  short_.resize(n);
  byUpper_.Clear(n);
  std::vector<uint64_t> upperHash(n);
  for (size_t i = 0; i < n; ++i) {
    upper_[i] = UpperAscii(entries_[i].host);
    short_[i] = IsShortName(entries_[i].host);
    upperHash[i] = HashOf(upper_[i]);
    byUpper_.Insert(static_cast<uint32_t>(i), upperHash[i]);
  }

  // The first of each set of rivals, by exact byte order, keeps the set's name; the plain ones
  // go into the DOS index first, so that an alias knows which names they have taken.
  byDos_.Clear(n);
  std::vector<Kind> kind(n, Kind::Rival);
  std::vector<size_t> aliased;
  for (size_t i = 0; i < n; ++i) {
    size_t first = i;
    byUpper_.Scan(upperHash[i], [&](uint32_t j) {
      if (upper_[j] == upper_[i] && entries_[j].host < entries_[first].host) first = j;
      return false;
    });
    if (first == i) {
      if (short_[i]) {
        kind[i] = Kind::Plain;
        entries_[i].dos = upper_[i];
        byDos_.Insert(static_cast<uint32_t>(i), upperHash[i]);
        continue;
      }
      kind[i] = Kind::Folded;
    }
    aliased.push_back(i);
  }
  const auto plain = [&](const std::string& name) { return DosTaken(name); };

  std::vector<unsigned> level(n, 0);
  std::vector<size_t> pending = aliased;
  for (unsigned round = 0; round < kMaxRounds && !pending.empty(); ++round) {
    for (size_t i : pending) entries_[i].dos = Candidate(kind[i], entries_[i].host, level[i]);
    std::unordered_map<std::string, std::vector<size_t>> claims;
    claims.reserve(aliased.size());
    for (size_t i : aliased) claims[entries_[i].dos].push_back(i);
    pending.clear();
    for (auto& [alias, who] : claims) {
      if (who.size() > 1 || plain(alias)) {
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
    for (size_t i = 0; i < n; ++i)
      if (kind[i] == Kind::Plain) taken.insert(entries_[i].dos);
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
  for (size_t i : aliased) byDos_.Insert(static_cast<uint32_t>(i), HashOf(entries_[i].dos));
  byHost_.Clear(n);
  for (size_t i = 0; i < n; ++i)
    byHost_.Insert(static_cast<uint32_t>(i), HashOf(entries_[i].host));
}

void FolderNames::Reindex() {
  byDos_.Clear(entries_.size());
  byHost_.Clear(entries_.size());
  byUpper_.Clear(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) IndexEntry(i);
}

void FolderNames::IndexEntry(size_t i) {
  const auto entry = static_cast<uint32_t>(i);
  byDos_.Insert(entry, HashOf(entries_[i].dos));
  byHost_.Insert(entry, HashOf(entries_[i].host));
  byUpper_.Insert(entry, HashOf(upper_[i]));
}

size_t FolderNames::CaseCount(std::string_view upper) const {
  size_t count = 0;
  byUpper_.Scan(HashOf(upper), [&](uint32_t i) {
    if (upper_[i] == upper) ++count;
    return false;
  });
  return count;
}

const FolderEntry* FolderNames::LongNameUpper(std::string_view upper) const {
  const FolderEntry* found = nullptr;
  size_t count = 0;
  byUpper_.Scan(HashOf(upper), [&](uint32_t i) {
    if (short_[i] || upper_[i] != upper) return false;
    found = &entries_[i];
    return ++count > 1;
  });
  return count == 1 ? found : nullptr;
}

bool FolderNames::DosTaken(std::string_view dos) const {
  return byDos_.Scan(HashOf(dos), [&](uint32_t i) { return entries_[i].dos == dos; }) !=
         Index::kNone;
}

const FolderEntry* FolderNames::Find(std::string_view typed) const {
  const std::string upper = UpperAscii(typed);
  const uint32_t i = byDos_.Scan(HashOf(upper), [&](uint32_t j) { return entries_[j].dos == upper; });
  if (i != Index::kNone) return &entries_[i];
  if (IsShortName(typed)) return nullptr;
  if (const FolderEntry* e = FindHost(typed)) return e;
  return LongNameUpper(upper);
}

const FolderEntry* FolderNames::FindHost(std::string_view host) const {
  const uint32_t i = byHost_.Scan(HashOf(host), [&](uint32_t j) { return entries_[j].host == host; });
  return i == Index::kNone ? nullptr : &entries_[i];
}

bool FolderNames::HasCaseRival(std::string_view host) const {
  const size_t self = FindHost(host) ? 1 : 0;
  return CaseCount(UpperAscii(host)) > self;
}

void FolderNames::Add(std::string host, unsigned char type, std::string_view madeAs) {
  if (const FolderEntry* e = FindHost(host)) {
    entries_[static_cast<size_t>(e - entries_.data())].type = type;
    return;
  }
  // The newcomer's own names, in the order a listing would try them. With a rival already
  // here, the rival keeps its name, so the newcomer stands behind it whatever the byte order.
  std::string upper = UpperAscii(host);
  const bool hasRival = CaseCount(upper) != 0;
  const bool isShort = IsShortName(host);
  auto own = [&](unsigned level) {
    return hasRival || isShort ? RivalAlias(host, level) : ShortAlias(host, level);
  };
  std::string dos;
  if (!madeAs.empty()) {
    // The name the caller made it under; for a short name that is mostly its own upper-cased.
    std::string wanted = UpperAscii(madeAs);
    if ((isShort && wanted == upper) || CanStandFor(wanted, host))
      if (!DosTaken(wanted)) dos = std::move(wanted);
  }
  if (dos.empty() && isShort && !hasRival && !DosTaken(upper)) dos = upper;
  for (unsigned level = 0; dos.empty(); ++level) {
    std::string candidate = own(level);
    if (!DosTaken(candidate)) dos = std::move(candidate);
  }

  entries_.push_back(FolderEntry{std::move(host), std::move(dos), type});
  upper_.push_back(std::move(upper));
  short_.push_back(isShort);
  IndexEntry(entries_.size() - 1);
}

void FolderNames::Remove(std::string_view host) {
  const FolderEntry* e = FindHost(host);
  if (!e) return;
  const auto at = e - entries_.data();
  entries_.erase(entries_.begin() + at);
  upper_.erase(upper_.begin() + at);
  short_.erase(short_.begin() + at);
  // A name freed here stays unused until the next listing: no other entry moves into it.
  Reindex();
}

}  // namespace tandrell
