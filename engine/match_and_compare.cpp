#include "engine/match_and_compare.h"

#include <string_view>
#include <unordered_map>

#include "support/message_text.h"

namespace tandrell {

namespace {

// Whether 10 * newer < older, formed without overflow.
bool MuchSmaller(uint64_t newer, uint64_t older) { return older > 0 && newer <= (older - 1) / 10; }

bool UserBypasses(Ui& ui, const std::string& name) {
  MessageText text(200);
  text.AppendText("The New Version Of The File ");
  text.AppendText(name.c_str());
  text.AppendText(" Is More Than A Factor Of 10 Smaller Than The Old Version Of The File.  ");
  text.AppendText("Do You Wish To ByPass This File Pair?");
  return ui.MessageBox(nullptr, text.GetText(), "Error", MbIcon::Question, MbButtons::YesNo) ==
         MbResult::Yes;
}

// The index of each name of `list`, the first one where a name stands twice, so that a lookup
// finds what a search from the front would: the lists hold up to 300 names each, and searching
// one list once for every name of the other is 90 000 comparisons a pair.
class NameIndex {
 public:
  // Empty when nothing is to be looked up (`wanted` false).
  NameIndex(const FileList& list, bool wanted) {
    if (!wanted) return;
    index_.reserve(static_cast<std::size_t>(list.Count));
    for (int i = 0; i < list.Count; ++i) index_.emplace(list.entries[i].name, i);
  }
  int Find(const std::string& name) const {
    const auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second;
  }

 private:
  std::unordered_map<std::string_view, int> index_;
};

}  // namespace

void MatchAndCompare(Ui& ui, EngineState& es) {
  for (FileEntry& e : es.Dir1List.entries) e.status = PairStatus::NoPartner;
  for (FileEntry& e : es.Dir2List.entries) e.status = PairStatus::NoPartner;
  es.totals = ByteTotals{};
  es.NothingToDo = 1;

  const bool dir1Outer = es.Dir1List.Count <= es.Dir2List.Count;
  FileList& outer = dir1Outer ? es.Dir1List : es.Dir2List;
  FileList& inner = dir1Outer ? es.Dir2List : es.Dir1List;

  const NameIndex innerNames(inner, outer.Count > 0);
  for (int i = 0; i < outer.Count; ++i) {
    FileEntry& o = outer.entries[i];
    const int j = innerNames.Find(o.name);
    if (j < 0) continue;
    FileEntry& in = inner.entries[j];
    FileEntry& d1 = dir1Outer ? o : in;
    FileEntry& d2 = dir1Outer ? in : o;

    const uint32_t s1 = PackedStamp(d1.stamp);
    const uint32_t s2 = PackedStamp(d2.stamp);
    if (s1 == s2) {
      d1.status = d2.status = PairStatus::Settled;
      continue;
    }
    const bool dir1Newer = s1 > s2;
    FileEntry& newer = dir1Newer ? d1 : d2;
    FileEntry& older = dir1Newer ? d2 : d1;
    if (MuchSmaller(newer.size, older.size) && UserBypasses(ui, o.name)) {
      d1.status = d2.status = PairStatus::Settled;
      continue;
    }
    newer.status = PairStatus::Newer;
    older.status = PairStatus::Older;
    es.NothingToDo = 0;
    const int64_t growth = static_cast<int64_t>(newer.size) - static_cast<int64_t>(older.size);
    if (dir1Newer) {
      es.totals.Dir2Growth += growth;
      es.totals.Dir2BackupBytes += static_cast<int64_t>(older.size);
    } else {
      es.totals.Dir1Growth += growth;
      es.totals.Dir1BackupBytes += static_cast<int64_t>(older.size);
    }
  }

  for (int i = 0; i < es.Dir1List.Count; ++i) {
    if (es.Dir1List.entries[i].status != PairStatus::NoPartner) continue;
    es.totals.Dir1OnlyBytes += static_cast<int64_t>(es.Dir1List.entries[i].size);
    es.NothingToDo = 0;
  }
  for (int i = 0; i < es.Dir2List.Count; ++i) {
    if (es.Dir2List.entries[i].status != PairStatus::NoPartner) continue;
    es.totals.Dir2OnlyBytes += static_cast<int64_t>(es.Dir2List.entries[i].size);
    es.NothingToDo = 0;
  }
}

}  // namespace tandrell
