#include "platform/posix/folder_names.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/posix/dos_names.h"

namespace tandrell {
namespace {

FolderNames Folder(std::initializer_list<const char*> hosts) {
  std::vector<HostEntry> entries;
  for (const char* h : hosts) entries.push_back(HostEntry{h, DT_REG});
  return FolderNames(std::move(entries));
}

std::map<std::string, std::string> DosByHost(const FolderNames& names) {
  std::map<std::string, std::string> out;
  for (const FolderEntry& e : names.entries()) out[e.host] = e.dos;
  return out;
}

void ExpectUniqueDosNames(const FolderNames& names) {
  std::set<std::string> seen;
  for (const FolderEntry& e : names.entries()) {
    EXPECT_TRUE(IsShortName(e.dos)) << e.dos;
    EXPECT_TRUE(seen.insert(e.dos).second) << "duplicate " << e.dos;
  }
}

// What each host name of a folder is shown as. "=" stands for its upper-cased form, "alias" for
// ShortAlias(host), "rival" for RivalAlias(host); anything else is the DOS name itself.
TEST(FolderNamesTest, NameCases) {
  const std::string reportAlias = ShortAlias("My Report.txt");
  const std::string longAlias = ShortAlias("long name.txt");
  const struct {
    const char* what;
    std::vector<std::string> folder;
    std::map<std::string, std::string> dos;
  } cases[] = {
      {"short names upper-cased, others aliased",
       {"readme.txt", "MAKEFILE", "Main.c", "My Notes.txt", ".profile"},
       {{"readme.txt", "="}, {"MAKEFILE", "="}, {"Main.c", "="}, {"My Notes.txt", "alias"},
        {".profile", "alias"}}},
      {"the alias folds case", {"my report.txt"}, {{"my report.txt", reportAlias}}},
      {"rivals: the first by byte order keeps the name",
       {"makefile", "Makefile"}, {{"Makefile", "="}, {"makefile", "rival"}}},
      {"capitals sort first",
       {"makefile", "Makefile", "MAKEFILE", "b.txt"},
       {{"MAKEFILE", "="}, {"Makefile", "rival"}, {"makefile", "rival"}, {"b.txt", "="}}},
      {"long rivals", {"my report.txt", "My Report.txt"},
       {{"My Report.txt", reportAlias}, {"my report.txt", "rival"}}},
      {"a short name keeps its name; an alias that it takes moves on",
       {"long name.txt", LowerAscii(longAlias)},
       {{"long name.txt", ShortAlias("long name.txt", 1)}, {LowerAscii(longAlias), "="}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<HostEntry> entries;
    for (const std::string& h : c.folder) entries.push_back(HostEntry{h, DT_REG});
    const FolderNames names{entries};
    ExpectUniqueDosNames(names);
    for (const auto& [host, want] : c.dos) {
      const std::string expected = want == "="       ? UpperAscii(host)
                                   : want == "alias" ? ShortAlias(host)
                                   : want == "rival" ? RivalAlias(host)
                                                     : want;
      ASSERT_NE(names.FindHost(host), nullptr) << host;
      EXPECT_EQ(names.FindHost(host)->dos, expected) << host;
      // Every name shown leads back to its own entry.
      EXPECT_EQ(names.Find(expected)->host, host);
      EXPECT_EQ(names.HasCaseRival(host),
                std::count_if(c.folder.begin(), c.folder.end(), [&](const std::string& other) {
                  return other != host && UpperAscii(other) == UpperAscii(host);
                }) > 0)
          << host;
    }
  }
}

TEST(FolderNamesTest, FindMatchesDosNamesWithoutCaseAndTypedLongNames) {
  const FolderNames names = Folder({"Work", "My Documents", "my documents2", "x y", "X Y"});
  EXPECT_EQ(names.Find("work")->host, "Work");
  EXPECT_EQ(names.Find("WORK")->host, "Work");
  EXPECT_EQ(names.Find("My Documents")->host, "My Documents");
  EXPECT_EQ(names.Find("MY DOCUMENTS")->host, "My Documents");  // one long name fits
  EXPECT_EQ(names.Find(LowerAscii(ShortAlias("My Documents")))->host, "My Documents");
  EXPECT_EQ(names.Find("x y")->host, "x y");  // exact host name first
  EXPECT_EQ(names.Find("X y"), nullptr);       // two long names fit: neither
  EXPECT_EQ(names.Find("nothing"), nullptr);
}

TEST(FolderNamesTest, AddAndRemoveNeverMoveAnotherName) {
  // A run changes the folder one entry at a time; every name shown at the start must keep
  // standing for the same host entry, and a newcomer takes the name it was made under.
  FolderNames live = Folder({"makefile", "Long Name One.txt", "B.TXT"});
  std::map<std::string, std::string> shown = DosByHost(live);
  ASSERT_EQ(shown["makefile"], "MAKEFILE");
  const struct {
    bool add;
    std::string host;
    std::string madeAs;  // the DOS name it is made under
    std::string dos;     // the name it must get
  } steps[] = {
      // A rival sorting before "makefile" would take its name in a fresh listing; not here.
      {true, "Makefile", RivalAlias("Makefile"), RivalAlias("Makefile")},
      {true, "MAKEFILE", "", RivalAlias("MAKEFILE")},
      {false, "makefile", "", ""},  // its name stays free: no rival moves into it
      {true, "b.txt", "", RivalAlias("b.txt")},
      {true, "two.txt", "TWO.TXT", "TWO.TXT"},
      {true, "Other Long.md", "", ShortAlias("Other Long.md")},
      {true, "My Report.txt", ShortAlias("my report.txt"), ShortAlias("My Report.txt")},
      {true, "x.txt", "B.TXT", "X.TXT"},  // a name taken, or not its own, is not given
      {false, "B.TXT", "", ""},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE((s.add ? "add " : "remove ") + s.host);
    if (s.add) {
      live.Add(s.host, DT_REG, s.madeAs);
      EXPECT_EQ(live.FindHost(s.host)->dos, s.dos);
      shown[s.host] = s.dos;
    } else {
      live.Remove(s.host);
      shown.erase(s.host);
    }
    EXPECT_EQ(DosByHost(live), shown);
    ExpectUniqueDosNames(live);
  }
  EXPECT_EQ(live.Find("MAKEFILE"), nullptr);
}

// A folder far larger than its first listing, grown one entry at a time, then listed afresh:
// every name leads to its own entry either way, and rivals in case still know of each other.
TEST(FolderNamesTest, ABigFolderGrownEntryByEntryFindsEveryName) {
  std::vector<HostEntry> start;
  for (int i = 0; i < 40; ++i) start.push_back(HostEntry{"f" + std::to_string(i) + ".dat", DT_REG});
  FolderNames live(start);
  std::vector<std::string> hosts;
  for (const HostEntry& e : start) hosts.push_back(e.name);
  for (int i = 0; i < 600; ++i) {
    std::string host = i % 3 == 0   ? "Long Name " + std::to_string(i) + ".txt"
                       : i % 3 == 1 ? "g" + std::to_string(i) + ".dat"
                                    : "G" + std::to_string(i - 1) + ".DAT";  // a rival of the last
    live.Add(host, DT_REG, i % 3 == 1 ? UpperAscii(host) : "");
    hosts.push_back(std::move(host));
  }
  std::vector<HostEntry> all;
  for (const std::string& h : hosts) all.push_back(HostEntry{h, DT_REG});
  const FolderNames listed(all);
  for (const FolderNames* names : {static_cast<const FolderNames*>(&live), &listed}) {
    SCOPED_TRACE(names == &live ? "grown" : "listed");
    ASSERT_EQ(names->entries().size(), hosts.size());
    ExpectUniqueDosNames(*names);
    for (const std::string& h : hosts) {
      const FolderEntry* e = names->FindHost(h);
      ASSERT_NE(e, nullptr) << h;
      EXPECT_EQ(names->Find(e->dos), e) << h;
      const bool rival = h[0] == 'g' || h[0] == 'G';
      EXPECT_EQ(names->HasCaseRival(h), rival) << h;
    }
  }
}

}  // namespace
}  // namespace tandrell
