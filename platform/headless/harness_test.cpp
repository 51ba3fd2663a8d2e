/*
 * Checks the headless harness from the outside: how its command-line arguments are parsed and
 * rejected, what transcript line and exit status each ending of a scripted run leaves, and that
 * the scratch settings directory removes itself without following a drive link placed inside it.
 */
#include "platform/headless/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless/headless_ui.h"
#include "platform/headless/test_handler.h"
#include "resources/dialog_templates.h"
#include "tests/support/temp_dir.h"

namespace tandrell {
namespace {

namespace fs = std::filesystem;

TEST(HarnessTest, ParsesArguments) {
  std::string error;
  // Drive specs are kept as given, in order and case, while each free-space key is folded to a
  // lowercase letter, so "C=1024" is stored under 'c' and the map sorts 'a' before 'c'.
  auto o = ParseHarnessArgs({"--settings", "/s", "--drive", "c=/x", "--drive", "A=rel dir",
                             "--free", "C=1024", "--free", "a=0", "--script", "run.txt",
                             "--fail-copy-write", "3"},
                            error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->settingsDir, "/s");
  EXPECT_EQ(o->drives, (std::vector<std::string>{"c=/x", "A=rel dir"}));
  EXPECT_EQ(o->freeSpace, (std::map<char, int64_t>{{'a', 0}, {'c', 1024}}));
  EXPECT_EQ(o->scriptFile, "run.txt");
  EXPECT_EQ(o->failCopyWrite, 3);

  auto empty = ParseHarnessArgs({}, error);
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->settingsDir);
  EXPECT_FALSE(empty->scriptFile);
  EXPECT_TRUE(empty->drives.empty());
  EXPECT_EQ(empty->failCopyWrite, 0);

  // Each row fails for one reason: an unknown flag, a missing value, a negative, suffixed, empty
  // or non-letter free-space entry, a bare positional word, or a copy-write failure count that is
  // zero or not a number.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},       {"--settings"},         {"--free", "c"},     {"--free", "c=-1"},
      {"--free", "c=1k"}, {"--free", "1=100"},   {"--free", "c="},    {"positional"},
      {"--fail-copy-write", "0"}, {"--fail-copy-write", "x"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    // Cleared before each case, so the non-empty check sees only the message this case produced.
    error.clear();
    EXPECT_FALSE(ParseHarnessArgs(args, error));
    EXPECT_FALSE(error.empty());
  }
}

// The last transcript line and the exit status for each way a scripted run can end.
TEST(HarnessTest, OutcomeOfAScriptedRun) {
  struct Row {
    const char* script;
    int status;
    const char* lastLine;
  };
  const Row rows[] = {
      {"answer ok\n", 3, "exit 3"},
      {"", kExitScriptExhausted,
       "exhausted message box caption=\"Error\" text=\"Bad\" buttons=ok waits for an answer"},
      {"answer yes\n", kExitScriptMismatch,
       "mismatch line 1 (answer yes): the message box has the buttons ok"},
      {"answer ok\n\nclick 1\n", kExitScriptMismatch,
       "mismatch line 3 (click 1): the program ended before this action"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.script);
    std::ostringstream out;
    HeadlessUi ui(r.script, out);
    int status = RunScripted(ui, out, [&] {
      ui.MessageBox(nullptr, "Bad", "Error", MbIcon::Exclamation, MbButtons::Ok);
      return 3;
    });
    EXPECT_EQ(status, r.status);
    std::string text = out.str();
    ASSERT_FALSE(text.empty());
    // Drops the final newline so that rfind finds the newline before the last line rather than the
    // one ending it.
    text.pop_back();
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), r.lastLine);
  }
}

// The scratch settings directory goes away with everything in it, but a drive link inside it
// is removed, never followed.
TEST(HarnessTest, ScratchDirectoryRemovesItselfNotWhatItLinksTo) {
  testing::TempDir outside;
  outside.Write("keep/precious.txt", "data");
  std::string path;
  {
    ScratchDirectory scratch;
    path = scratch.path();
    ASSERT_TRUE(fs::is_directory(path));
    fs::create_directories(path + "/drives");
    // The link points at a directory outside the scratch tree; the check after the block proves
    // that its file survived the removal.
    fs::create_directory_symlink(outside / "keep", path + "/drives/c:");
    std::ofstream(path + "/TANDRELL.INI") << "[TANDRELL]\n";
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(outside.Read("keep/precious.txt"), "data");
}

}  // namespace
}  // namespace tandrell
