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

// FNV-1a, with the high bits folded down: the index uses the low ones. `Fold` maps each byte
// first.
template <char (*Fold)(char)>
uint64_t Hash(std::string_view key) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (const char c : key) {
    h ^= static_cast<unsigned char>(Fold(c));
    h *= 0x100000001b3ULL;
  }
  return h ^ (h >> 29);
}
constexpr char Same(char c) { return c; }
uint64_t HashOf(std::string_view key) { return Hash<Same>(key); }
// The same for a key whose letter case does not count; equal to HashOf of its upper-cased form.
uint64_t FoldedHashOf(std::string_view key) { return Hash<UpperChar>(key); }

// Whether an index of `slots` has room for `entries`: linear probing stays short up to three
// quarters full.
bool Fits(size_t entries, size_t slots) { return entries * 4 <= slots * 3; }

}  // namespace

void FolderNames::Index::Clear(size_t expected) {
  size_t slots = 16;
  while (!Fits(expected, slots)) slots *= 2;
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
  if (slots_.empty() || !Fits(used_ + 1, slots_.size()))
    Grow(std::max<size_t>(16, slots_.size() * 2));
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
  const size_t n = entries_.size();
  short_.resize(n);
  byFolded_.Clear(n);
  std::vector<uint64_t> folded(n);  // the hash of each host name upper-cased
  for (size_t i = 0; i < n; ++i) {
    short_[i] = IsShortName(entries_[i].host);
    folded[i] = FoldedHashOf(entries_[i].host);
    byFolded_.Insert(static_cast<uint32_t>(i), folded[i]);
  }

  // The first of each set of rivals, by exact byte order, keeps the set's name; the plain ones
  // go into the DOS index first, so that an alias knows which names they have taken.
  byDos_.Clear(n);
  std::vector<Kind> kind(n, Kind::Rival);
  std::vector<size_t> aliased;
  for (size_t i = 0; i < n; ++i) {
    const std::string& host = entries_[i].host;
    size_t first = i;
    byFolded_.Scan(folded[i], [&](uint32_t j) {
      if (entries_[j].host < entries_[first].host && EqualsIgnoreCase(entries_[j].host, host))
        first = j;
      return false;
    });
    if (first == i) {
      if (short_[i]) {
        kind[i] = Kind::Plain;
        entries_[i].dos = UpperAscii(host);
        byDos_.Insert(static_cast<uint32_t>(i), folded[i]);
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
  byFolded_.Clear(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) IndexEntry(i);
}

void FolderNames::IndexEntry(size_t i) {
  const auto entry = static_cast<uint32_t>(i);
  byDos_.Insert(entry, HashOf(entries_[i].dos));
  byHost_.Insert(entry, HashOf(entries_[i].host));
  byFolded_.Insert(entry, FoldedHashOf(entries_[i].host));
}

size_t FolderNames::CaseCount(std::string_view name, uint64_t folded) const {
  size_t count = 0;
  byFolded_.Scan(folded, [&](uint32_t i) {
    if (EqualsIgnoreCase(entries_[i].host, name)) ++count;
    return false;
  });
  return count;
}

const FolderEntry* FolderNames::LongNameIgnoringCase(std::string_view name,
                                                     uint64_t folded) const {
  const FolderEntry* found = nullptr;
  size_t count = 0;
  byFolded_.Scan(folded, [&](uint32_t i) {
    if (short_[i] || !EqualsIgnoreCase(entries_[i].host, name)) return false;
    found = &entries_[i];
    return ++count > 1;
  });
  return count == 1 ? found : nullptr;
}

bool FolderNames::DosTaken(std::string_view dos) const { return DosTaken(dos, HashOf(dos)); }

bool FolderNames::DosTaken(std::string_view dos, uint64_t hash) const {
  return byDos_.Scan(hash, [&](uint32_t i) { return entries_[i].dos == dos; }) != Index::kNone;
}

const FolderEntry* FolderNames::Find(std::string_view typed) const {
  // DOS names are upper case: the typed name matches one when it does with case folded.
  const uint64_t folded = FoldedHashOf(typed);
  const uint32_t i = byDos_.Scan(
      folded, [&](uint32_t j) { return EqualsIgnoreCase(entries_[j].dos, typed); });
  if (i != Index::kNone) return &entries_[i];
  if (IsShortName(typed)) return nullptr;
  if (const FolderEntry* e = FindHost(typed)) return e;
  return LongNameIgnoringCase(typed, folded);
}

const FolderEntry* FolderNames::FindHost(std::string_view host) const {
  return FindHost(host, HashOf(host));
}

const FolderEntry* FolderNames::FindHost(std::string_view host, uint64_t hash) const {
  const uint32_t i = byHost_.Scan(hash, [&](uint32_t j) { return entries_[j].host == host; });
  return i == Index::kNone ? nullptr : &entries_[i];
}

bool FolderNames::HasCaseRival(std::string_view host) const {
  const size_t self = FindHost(host) ? 1 : 0;
  return CaseCount(host, FoldedHashOf(host)) > self;
}

void FolderNames::Add(std::string host, unsigned char type, std::string_view madeAs) {
  const uint64_t hostHash = HashOf(host);
  if (const FolderEntry* e = FindHost(host, hostHash)) {
    entries_[static_cast<size_t>(e - entries_.data())].type = type;
    return;
  }
  // The newcomer's own names, in the order a listing would try them. With a rival already
  // here, the rival keeps its name, so the newcomer stands behind it whatever the byte order.
  const uint64_t folded = FoldedHashOf(host);  // also the hash of `upper`
  std::string upper = UpperAscii(host);
  const bool hasRival = CaseCount(host, folded) != 0;
  const bool isShort = IsShortName(host);
  auto own = [&](unsigned level) {
    return hasRival || isShort ? RivalAlias(host, level) : ShortAlias(host, level);
  };
  std::string dos;
  uint64_t dosHash = 0;
  if (!madeAs.empty()) {
    // The name the caller made it under; for a short name that is mostly its own upper-cased.
    std::string wanted = UpperAscii(madeAs);
    const bool itself = isShort && wanted == upper;
    const uint64_t hash = itself ? folded : HashOf(wanted);
    if ((itself || CanStandFor(wanted, host)) && !DosTaken(wanted, hash)) {
      dos = std::move(wanted);
      dosHash = hash;
    }
  }
  if (dos.empty() && isShort && !hasRival && !DosTaken(upper, folded)) {
    dos = std::move(upper);
    dosHash = folded;
  }
  for (unsigned level = 0; dos.empty(); ++level) {
    std::string candidate = own(level);
    const uint64_t hash = HashOf(candidate);
    if (!DosTaken(candidate, hash)) {
      dos = std::move(candidate);
      dosHash = hash;
    }
  }

  const auto i = static_cast<uint32_t>(entries_.size());
  entries_.push_back(FolderEntry{std::move(host), std::move(dos), type});
  short_.push_back(isShort);
  byDos_.Insert(i, dosHash);
  byHost_.Insert(i, hostHash);
  byFolded_.Insert(i, folded);
}

void FolderNames::Remove(std::string_view host) {
  const FolderEntry* e = FindHost(host);
  if (!e) return;
  const auto at = e - entries_.data();
  entries_.erase(entries_.begin() + at);
  short_.erase(short_.begin() + at);
  // A name freed here stays unused until the next listing: no other entry moves into it.
  Reindex();
}

}  // namespace tandrell
