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

TEST(FolderNamesTest, ShortNamesShowUpperCasedOthersGetTheirAlias) {
  const FolderNames names = Folder({"readme.txt", "MAKEFILE", "Main.c", "My Notes.txt", ".profile"});
  auto dos = DosByHost(names);
  EXPECT_EQ(dos["readme.txt"], "README.TXT");
  EXPECT_EQ(dos["MAKEFILE"], "MAKEFILE");
  EXPECT_EQ(dos["Main.c"], "MAIN.C");
  EXPECT_EQ(dos["My Notes.txt"], ShortAlias("My Notes.txt"));
  EXPECT_EQ(dos[".profile"], ShortAlias(".profile"));
}

TEST(FolderNamesTest, AliasIsTheSameInAnyFolderWithoutARival) {
  const FolderNames dir1 = Folder({"a.txt", "Quarterly Report.xlsx", "zeta"});
  const FolderNames dir2 = Folder({"Quarterly Report.xlsx", "other file.txt"});
  EXPECT_EQ(DosByHost(dir1)["Quarterly Report.xlsx"], DosByHost(dir2)["Quarterly Report.xlsx"]);
}

TEST(FolderNamesTest, CaseRivalsBothLoseTheShortName) {
  const FolderNames names = Folder({"a.txt", "A.TXT", "b.txt"});
  auto dos = DosByHost(names);
  EXPECT_EQ(dos["b.txt"], "B.TXT");
  EXPECT_NE(dos["a.txt"], "A.TXT");
  EXPECT_NE(dos["A.TXT"], "A.TXT");
  ExpectUniqueDosNames(names);
  // Neither rival is reached by the short name, so no caller can take one for the other.
  EXPECT_EQ(names.Find("A.TXT"), nullptr);
  EXPECT_EQ(names.Find(dos["a.txt"])->host, "a.txt");
}

TEST(FolderNamesTest, AnAliasTakenByAShortNameMovesOn) {
  const std::string alias = ShortAlias("long name.txt");
  // A real file named like the alias (a copy made under that name) keeps it.
  const FolderNames names = Folder({"long name.txt", LowerAscii(alias).c_str()});
  auto dos = DosByHost(names);
  EXPECT_EQ(dos[LowerAscii(alias)], alias);
  EXPECT_EQ(dos["long name.txt"], ShortAlias("long name.txt", 1));
  ExpectUniqueDosNames(names);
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

TEST(FolderNamesTest, AddAndRemoveGiveWhatAFreshListingGives) {
  // Each step changes the folder one entry at a time; the names must always equal those of
  // a folder listed from scratch with the same entries.
  std::vector<std::string> hosts = {"one.txt", "Long Name One.txt", "B.TXT"};
  std::vector<HostEntry> initial;
  for (const auto& h : hosts) initial.push_back(HostEntry{h, DT_REG});
  FolderNames live{initial};
  const std::string aliasName = LowerAscii(ShortAlias("Long Name One.txt"));
  const struct {
    bool add;
    std::string host;
  } steps[] = {
      {true, "two.txt"},     {true, "b.txt"},  // rival of B.TXT
      {false, "B.TXT"},                        // b.txt gets its short name back
      {true, aliasName},                       // takes the long name's alias
      {false, aliasName},    {true, "Another Long One.md"}, {false, "one.txt"},
      {false, "nothing.here"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE((s.add ? "add " : "remove ") + s.host);
    if (s.add) {
      live.Add(s.host, DT_REG);
      hosts.push_back(s.host);
    } else {
      live.Remove(s.host);
      hosts.erase(std::remove(hosts.begin(), hosts.end(), s.host), hosts.end());
    }
    std::vector<HostEntry> all;
    for (const auto& h : hosts) all.push_back(HostEntry{h, DT_REG});
    EXPECT_EQ(DosByHost(live), DosByHost(FolderNames(all)));
    for (const auto& h : hosts) EXPECT_EQ(live.FindHost(h)->host, h);
  }
}

}  // namespace
}  // namespace tandrell
