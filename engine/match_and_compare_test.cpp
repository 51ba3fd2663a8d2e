/*
 * Drives MatchAndCompare with hand-filled file lists instead of a scanned directory. At builds DOS
 * stamps counted from 10:00 on 1 June 1994, Add appends an entry with a deliberately wrong status,
 * and StartUi scripts the answers to the size question. The tests check each entry's PairStatus,
 * the order the questions come in, the six byte totals and NothingToDo.
 */
#include "engine/match_and_compare.h"

#include "engine/engine_test_env.h"

namespace tandrell {
namespace {

using testing::EngineTest;

// 1 June 1994, 10:00 plus `seconds` (even).
DosStamp At(int seconds) {
  // The date packs year-1980 above bit 9, the month above bit 5 and the day below; the time packs
  // hours above bit 11, minutes above bit 5 and seconds halved. At(62) gives 10<<11 + 1*32 + 1 =
  // 20513, so odd seconds lose their last second.
  return DosStamp{static_cast<uint16_t>(((1994 - 1980) << 9) | (6 << 5) | 1),
                  static_cast<uint16_t>((10 << 11) + seconds / 60 * 32 + seconds % 60 / 2)};
}

void Add(FileList& list, const std::string& name, DosStamp stamp, uint64_t size) {
  // There is no bounds check: the caller keeps Count within the entries' capacity.
  FileEntry& e = list.entries[list.Count++];
  e.name = name;
  e.stamp = stamp;
  e.size = size;
  e.status = PairStatus::Older;  // garbage from an earlier run: the comparison resets it
}

class MatchAndCompareTest : public EngineTest {};

TEST_F(MatchAndCompareTest, PairsByStampAndAsksAboutMuchSmallerNewerCopies) {
  struct Case {
    const char* what;
    DosStamp s1;
    uint64_t size1;
    DosStamp s2;
    uint64_t size2;
    const char* answer;  // the answer to the size question, nullptr when none is asked
    PairStatus st1, st2;
  };
  // The question comes when 10 × newer < older. 99 against 1000 asks, because 99 ≤ 999/10 = 99;
  // 100 against 1000 does not. 0 against 1 asks, two empty files do not (older is 0), and 500 000
  // 000 against 5 000 000 001 asks because 500 000 000 ≤ 500 000 000.
  const Case cases[] = {
      {"equal stamps, different sizes", At(0), 10, At(0), 99999, nullptr, PairStatus::Settled,
       PairStatus::Settled},
      {"two seconds newer in Dir 2", At(0), 5, At(2), 5, nullptr, PairStatus::Older,
       PairStatus::Newer},
      {"a minute newer in Dir 1", At(60), 5, At(58), 5, nullptr, PairStatus::Newer,
       PairStatus::Older},
      {"99 against 1000, bypassed", At(2), 99, At(0), 1000, "yes", PairStatus::Settled,
       PairStatus::Settled},
      {"99 against 1000, not bypassed", At(2), 99, At(0), 1000, "no", PairStatus::Newer,
       PairStatus::Older},
      {"100 against 1000", At(2), 100, At(0), 1000, nullptr, PairStatus::Newer, PairStatus::Older},
      {"empty against 1", At(0), 1, At(2), 0, "no", PairStatus::Older, PairStatus::Newer},
      {"two empty copies", At(2), 0, At(0), 0, nullptr, PairStatus::Newer, PairStatus::Older},
      {"sizes past 32 bits", At(2), 500'000'000, At(0), 5'000'000'001ull, "yes",
       PairStatus::Settled, PairStatus::Settled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine->Dir1List.Count = engine->Dir2List.Count = 0;
    Add(engine->Dir1List, "A.TXT", c.s1, c.size1);
    Add(engine->Dir2List, "A.TXT", c.s2, c.size2);
    // An answer is scripted only for the cases that expect the question.
    StartUi(c.answer ? std::string("answer ") + c.answer + "\n" : "");
    MatchAndCompare(*ui, *engine);
    EXPECT_EQ(engine->Dir1List.entries[0].status, c.st1);
    EXPECT_EQ(engine->Dir2List.entries[0].status, c.st2);
    // A box appears exactly when an answer was scripted.
    EXPECT_EQ(Lines("message").size(), c.answer ? 1u : 0u);
    // Every scripted answer was used, so no question was skipped.
    EXPECT_EQ(ui->RemainingActions(), 0u);
    // Without lone files, work exists only when the pair is left unsettled.
    EXPECT_EQ(engine->NothingToDo, c.st1 == PairStatus::Settled ? 1 : 0);
  }
}

// A one-byte newer copy against 1000 bytes prompts the question; its text names the file, with a
// question icon, the "Error" caption and no owner.
TEST_F(MatchAndCompareTest, SizeQuestionText) {
  Add(engine->Dir1List, "SMALL.DOC", At(2), 1);
  Add(engine->Dir2List, "SMALL.DOC", At(0), 1000);
  StartUi("answer yes\n");
  MatchAndCompare(*ui, *engine);
  EXPECT_EQ(Lines("message"),
            (std::vector<std::string>{
                "message owner=none icon=question buttons=yesno caption=\"Error\" text=\"The New "
                "Version Of The File SMALL.DOC Is More Than A Factor Of 10 Smaller Than The Old "
                "Version Of The File.  Do You Wish To ByPass This File Pair?\""}));
}

TEST_F(MatchAndCompareTest, QuestionsFollowTheShorterList) {
  // Same count: Dir 1's order. One more file in Dir 1: Dir 2's order.
  for (bool extra : {false, true}) {
    SCOPED_TRACE(extra);
    engine->Dir1List.Count = engine->Dir2List.Count = 0;
    Add(engine->Dir1List, "X.TXT", At(2), 1);
    Add(engine->Dir1List, "Y.TXT", At(2), 1);
    if (extra) Add(engine->Dir1List, "Z.TXT", At(2), 1);
    // Dir 2 holds the names in reverse order, so the two list orders produce different question
    // orders.
    Add(engine->Dir2List, "Y.TXT", At(0), 1000);
    Add(engine->Dir2List, "X.TXT", At(0), 1000);
    StartUi("answer no\nanswer no\n");
    MatchAndCompare(*ui, *engine);
    const std::vector<std::string> boxes = Lines("message");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find(extra ? "File Y.TXT" : "File X.TXT"), std::string::npos);
    EXPECT_NE(boxes[1].find(extra ? "File X.TXT" : "File Y.TXT"), std::string::npos);
  }
}

TEST_F(MatchAndCompareTest, TotalsAndLoneFiles) {
  // Expected totals: D1NEW sends 700-500 = 200 to Dir2Growth and 500 to Dir2BackupBytes; D2NEW
  // sends 800-300 = 500 to Dir1Growth and 300 to Dir1BackupBytes; SAME is settled despite its
  // sizes; the lone files give 40+2 = 42 and 9.
  Add(engine->Dir1List, "D1NEW.TXT", At(2), 700);    // Dir 1 newer, 200 larger
  Add(engine->Dir1List, "D2NEW.TXT", At(0), 300);
  Add(engine->Dir1List, "SAME.TXT", At(0), 10);
  Add(engine->Dir1List, "ONLY1.TXT", At(0), 40);
  Add(engine->Dir1List, "ONLY1B.TXT", At(0), 2);
  Add(engine->Dir2List, "SAME.TXT", At(0), 20);
  Add(engine->Dir2List, "D2NEW.TXT", At(4), 800);    // Dir 2 newer, 500 larger
  Add(engine->Dir2List, "ONLY2.TXT", At(0), 9);
  Add(engine->Dir2List, "D1NEW.TXT", At(0), 500);
  // A stale total that the comparison has to reset rather than add to.
  engine->totals.Dir1Growth = 12345;  // from an earlier pair
  StartUi("");
  MatchAndCompare(*ui, *engine);
  const ByteTotals& t = engine->totals;
  EXPECT_EQ(t.Dir2Growth, 200);
  EXPECT_EQ(t.Dir2BackupBytes, 500);
  EXPECT_EQ(t.Dir1Growth, 500);
  EXPECT_EQ(t.Dir1BackupBytes, 300);
  EXPECT_EQ(t.Dir1OnlyBytes, 42);
  EXPECT_EQ(t.Dir2OnlyBytes, 9);
  EXPECT_EQ(engine->NothingToDo, 0);
  // Entry 3 of Dir 1 is ONLY1.TXT and entry 2 of Dir 2 is ONLY2.TXT.
  EXPECT_EQ(engine->Dir1List.entries[3].status, PairStatus::NoPartner);
  EXPECT_EQ(engine->Dir2List.entries[2].status, PairStatus::NoPartner);

  // A lone file alone makes work, whatever the file mode will do with it.
  engine->Dir1List.Count = engine->Dir2List.Count = 0;
  Add(engine->Dir2List, "ONLY2.TXT", At(0), 9);
  MatchAndCompare(*ui, *engine);
  EXPECT_EQ(engine->NothingToDo, 0);
  // The 500 from the first run is gone: totals restart at zero on every call.
  EXPECT_EQ(engine->totals.Dir1Growth, 0);
}

}  // namespace
}  // namespace tandrell
