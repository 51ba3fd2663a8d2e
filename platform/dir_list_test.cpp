/*
 * Tests DirListEntries and DlgDirList against a POSIX file system over a temporary directory whose
 * drive table maps c and a to two folders. The fixture gives c a root folder "dos" and a folder
 * "Work" with mixed-case subfolders, a dot-named one and one plain file. ListWindow records list
 * entries and field texts in maps so that what DlgDirList wrote can be read back. Listings depend
 * on the current directory, so each test changes it before the calls whose results it checks.
 */
#include "platform/dir_list.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/posix/posix_file_system.h"
#include "tests/support/temp_dir.h"

namespace tandrell {
namespace {

using testing::TempDir;

// Just enough of a window to hold lists and fields.
class ListWindow : public Window {
 public:
  const DialogTemplate& Template() const override { return tmpl_; }
  bool Alive() const override { return true; }
  void SetCaption(std::string_view) override {}
  void ShowControl(int, bool) override {}
  bool ControlShown(int) const override { return true; }
  void SetProgress(int, int) override {}
  int Progress(int) const override { return 0; }
  std::string Text(int id) const override {
    auto it = text_.find(id);
    return it == text_.end() ? "" : it->second;
  }
  void SetText(int id, std::string_view text) override { text_[id] = std::string(text); }
  void LimitText(int, int) override {}
  bool Checked(int) const override { return false; }
  void SetChecked(int, bool) override {}
  void ListClear(int id) override { lists_[id].clear(); }
  int ListAdd(int id, std::string_view entry) override {
    lists_[id].emplace_back(entry);
    return static_cast<int>(lists_[id].size()) - 1;
  }
  int ListCount(int id) const override {
    auto it = lists_.find(id);
    return it == lists_.end() ? 0 : static_cast<int>(it->second.size());
  }
  int ListSelection(int) const override { return -1; }
  std::string ListItem(int id, int index) const override { return lists_.at(id).at(static_cast<size_t>(index)); }
  void ListSelect(int, int) override {}
  void End(int) override {}

  // Public so that a test can seed a list with an entry and later read back the whole list.
  std::map<int, std::vector<std::string>> lists_;

 private:
  DialogTemplate tmpl_{};
  std::map<int, std::string> text_;
};

// Only "a" and "c" are drive roots; every other folder is made inside c.
class DirListTest : public ::testing::Test {
 protected:
  DirListTest() {
    table_.roots['c'] = tmp_.MakeDir("c");
    table_.roots['a'] = tmp_.MakeDir("a");
    tmp_.MakeDir("c/Work/Sub");
    tmp_.MakeDir("c/Work/beta");
    tmp_.MakeDir("c/Work/ALPHA");
    tmp_.MakeDir("c/Work/.hidden");
    tmp_.Write("c/Work/file.txt", "x");
    tmp_.MakeDir("c/dos");
    fs_ = MakePosixFileSystem(table_);
  }
  TempDir tmp_;
  DriveTable table_;
  std::unique_ptr<PosixFileSystem> fs_;
};

TEST_F(DirListTest, SubdirectoriesAndDrives) {
  using V = std::vector<std::string>;
  // The listing starts at a root, so there is no "[..]". Drives come last in letter order even
  // though c was entered in the table first.
  EXPECT_EQ(DirListEntries(*fs_, 0xC010), (V{"[dos]", "[work]", "[-a-]", "[-c-]"}));
  ASSERT_TRUE(fs_->ChangeDirectory("c:\\work"));
  // "Work" and "ALPHA" come back lower case and sorted. ".hidden" is missing because 0xC010 has no
  // hidden bit.
  EXPECT_EQ(DirListEntries(*fs_, 0xC010), (V{"[..]", "[alpha]", "[beta]", "[sub]", "[-a-]", "[-c-]"}));
  ASSERT_TRUE(fs_->ChangeDirectory("c:\\work\\sub"));
  // Sub has no subfolders, so only "[..]" and the drives remain.
  EXPECT_EQ(DirListEntries(*fs_, 0xC010), (V{"[..]", "[-a-]", "[-c-]"}));
  // Without 0x10 even "[..]" goes, so only drives are left.
  EXPECT_EQ(DirListEntries(*fs_, 0xC000), (V{"[-a-]", "[-c-]"}));
  // Without the exclusive bit plain files come too.
  ASSERT_TRUE(fs_->ChangeDirectory("c:\\work"));
  EXPECT_EQ(DirListEntries(*fs_, 0x0010), (V{"[..]", "[alpha]", "[beta]", "[sub]", "file.txt"}));
}

TEST_F(DirListTest, FillsTheListAndSetsTheFieldInLowerCase) {
  ListWindow w;
  // DlgDirList must clear this entry before it adds its own.
  w.lists_[105] = {"stale entry"};
  // An upper-case path is accepted, but the field still shows it in lower case.
  ASSERT_TRUE(fs_->ChangeDirectory("C:\\WORK\\SUB"));
  DlgDirList(*fs_, w, 105, 108, 0xC010);
  EXPECT_EQ(w.lists_[105], (std::vector<std::string>{"[..]", "[-a-]", "[-c-]"}));
  EXPECT_EQ(w.Text(108), "c:\\work\\sub");
  ASSERT_TRUE(fs_->ChangeDirectory("a:"));
  DlgDirList(*fs_, w, 106, 109, 0xC000);
  EXPECT_EQ(w.lists_[106], (std::vector<std::string>{"[-a-]", "[-c-]"}));
  // "a:\" is three characters, so it counts as a root.
  EXPECT_EQ(w.Text(109), "a:\\");
}

}  // namespace
}  // namespace tandrell
