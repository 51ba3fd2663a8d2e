/*
 * Builds settings-file text, harness runs and expected transcript lines for the end-to-end tests.
 * Ini starts from the defaults in kKeyOrder order and applies the changes; ProgramTest gives each
 * test a fresh tmp_ and passes the settings folder and drive C to the harness; Message and
 * ErrorBox spell a message box exactly as the transcript logs it, so tests compare whole lines.
 */
#pragma once
// What the end-to-end tests of the program share: a settings file written from a table of
// changes, a fixture with a settings directory and drive C:, and the transcript lines of message
// boxes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/harness_runner.h"
#include "tests/support/temp_dir.h"

namespace tandrell {

using testing::HarnessResult;
using testing::TempDir;

using testing::TempDir;

// The fifteen keys in the same order as DefaultKeys, which the first-start test shows is the order
// of the written file.
inline constexpr const char* kKeyOrder[] = {"TwynOnly",       "Add1To2",       "AddBothWays",
                                     "CleanUp",        "ConfirmEveryFile", "CreateBackup",
                                     "CreateNewDir",   "SelectSeparate", "UseDir1",
                                     "UseDir1And",     "UseSubOnly",    "UseBatchFile",
                                     "Incl",           "Excl",          "ExtString"};

inline std::string DefaultKeys() {
  return "TwynOnly=1\nAdd1To2=0\nAddBothWays=0\nCleanUp=0\nConfirmEveryFile=1\nCreateBackup=1\n"
         "CreateNewDir=0\nSelectSeparate=1\nUseDir1=0\nUseDir1And=0\nUseSubOnly=0\n"
         "UseBatchFile=0\nIncl=0\nExcl=1\nExtString=\n";
}

// A complete [TANDRELL] section with some keys changed, then `extra` lines.
inline std::string Ini(const std::map<std::string, std::string>& changes, const std::string& extra = "") {
  std::string text = "[TANDRELL]\n";
  for (const char* key : kKeyOrder) {
    auto it = changes.find(key);
    std::string value;
    if (it == changes.end()) {
      std::string keys = DefaultKeys();
      // This cuts the default value out of DefaultKeys. For "Excl", at points to "Excl=", so the
      // value starts 5 characters later and ends at the next newline, giving "1"; "ExtString"
      // gives the empty string.
      size_t at = keys.find(std::string(key) + "=");
      value = keys.substr(at + std::string(key).size() + 1,
                          keys.find('\n', at) - at - std::string(key).size() - 1);
    } else if (it->second == "<missing>") {
      // "<missing>" leaves the key out entirely, so that the file is incomplete.
      continue;
    } else {
      value = it->second;
    }
    text += std::string(key) + "=" + value + "\n";
  }
  // Keys not among the fifteen, such as Path1 or LastBatch, follow in the map's sorted order, so
  // Path1 comes before Path2.
  for (const auto& [key, value] : changes) {
    bool known = false;
    for (const char* k : kKeyOrder) known = known || key == k;
    if (!known) text += key + "=" + value + "\n";
  }
  return text + extra;
}

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() {
    tmp_.MakeDir("settings");
    tmp_.MakeDir("c");
  }
  std::string Settings() const { return tmp_ / "settings"; }
  std::string IniText() const { return tmp_.Read("settings/TANDRELL.INI"); }
  void WriteIni(const std::string& text) const { tmp_.Write("settings/TANDRELL.INI", text); }

  HarnessResult Run(const std::string& script, std::vector<std::string> extra = {}) const {
    // Drive C is always mapped, and extra arguments go after it, so a test can add drives or other
    // options.
    std::vector<std::string> args = {"--settings", Settings(), "--drive", "c=" + (tmp_ / "c")};
    args.insert(args.end(), extra.begin(), extra.end());
    return testing::RunHarness(TANDRELL_HARNESS, args, script);
  }
  // The same with drive B: as well, on tmp_ / "b".
  HarnessResult RunWithDriveB(const std::string& script) const {
    return Run(script, {"--drive", "b=" + (tmp_ / "b")});
  }

  TempDir tmp_;
};

inline std::string Message(const std::string& owner, const std::string& icon, const std::string& buttons,
                    const std::string& caption, const std::string& text) {
  return "message owner=" + owner + " icon=" + icon + " buttons=" + buttons + " caption=\"" +
         caption + "\" text=\"" + text + "\"";
}

// The exclamation box with an OK button, the caption Error and no owner, as the program's error
// reports appear.
inline std::string ErrorBox(const std::string& text) {
  return Message("none", "exclamation", "ok", "Error", text);
}

}  // namespace tandrell
