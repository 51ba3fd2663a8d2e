/*
 * Tests ParseExtensionList through both of its entry points. A table of lists goes through
 * SharedState, and one table is reused across three parses. Only the entries below ExtCount are
 * compared, because later entries keep whatever an earlier parse left there.
 */
#include "settings/extension_list.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tandrell {
namespace {

std::vector<std::string> Entries(const ExtensionTable& t) {
  return std::vector<std::string>(t.ExtEntries.begin(), t.ExtEntries.begin() + t.ExtCount);
}

TEST(ParseExtensionList, SplitsAtCommasCuttingAllButTheLastEntry) {
  struct Case {
    std::string list;
    std::vector<std::string> entries;
  };
  // "HTML,BAT" gives "HTM" because only an entry before a comma is cut to three. The 43-character
  // last list loses "XYZ" because the whole text is first cut to 40: "TXT," plus 36 characters.
  const std::vector<Case> cases = {
      {"", {}},
      {"TXT", {"TXT"}},
      {"TXT,DOC,BAK", {"TXT", "DOC", "BAK"}},
      {"HTML,BAT", {"HTM", "BAT"}},
      {"HTML", {"HTML"}},
      {"TXT,", {"TXT", ""}},
      {",TXT", {"", "TXT"}},
      {"TXT, DOC", {"TXT", " DOC"}},
      {"txt,Doc", {"txt", "Doc"}},
      {"A,B,C,D,E,F,G,H,I,J", {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}},
      {"A,B,C,D,E,F,G,H,I,J,K,L", {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}},
      {"A,B,C,D,E,F,G,H,I,JKLMN", {"A", "B", "C", "D", "E", "F", "G", "H", "I", "JKLMN"}},
      {",,", {"", "", ""}},
      {"TXT,ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789XYZ", {"TXT", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.list + "\"");
    SharedState st;
    st.settings.ExtString = c.list;
    ParseExtensionList(st);
    EXPECT_EQ(Entries(st.ext), c.entries);
  }
}

TEST(ParseExtensionList, RebuildingKeepsNoTraceOfTheOldCount) {
  ExtensionTable t;
  ParseExtensionList("A,B,C", t);
  // After "A,B,C", the empty list must set ExtCount to 0 even though entries 0 to 2 still hold A,
  // B and C.
  ParseExtensionList("", t);
  EXPECT_EQ(t.ExtCount, 0);
  ParseExtensionList("DOC", t);
  EXPECT_EQ(Entries(t), std::vector<std::string>{"DOC"});
}

}  // namespace
}  // namespace tandrell
