/*
 * Parses the harness's command line into HarnessOptions and runs the program against a script,
 * turning its end into one transcript line and an exit status. It also finds the help file beside
 * the executable and makes a temporary directory that is removed with all its contents.
 */
#include "platform/headless/harness.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/headless/headless_ui.h"
#include "support/ascii_text.h"

namespace tandrell {

const char* HarnessUsage() {
  return "usage: tandrell-harness [--settings DIR] [--drive L=HOSTDIR]... [--free L=BYTES]...\n"
         "                        [--fail-copy-write N] [--script FILE]\n"
         "Runs Tandrell on the headless backend: the user's actions come from FILE (default:\n"
         "standard input), the transcript goes to standard output.\n";
}

std::optional<HarnessOptions> ParseHarnessArgs(const std::vector<std::string>& args,
                                               std::string& error) {
  HarnessOptions options;
  // Every option takes the next argument as its value, so an option given last with nothing after
  // it is an error.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& opt = args[i];
    if (opt != "--settings" && opt != "--drive" && opt != "--free" && opt != "--script" &&
        opt != "--fail-copy-write") {
      error = "unknown argument '" + opt + "'";
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      error = opt + " needs a value";
      return std::nullopt;
    }
    const std::string& value = args[++i];
    if (opt == "--settings") {
      options.settingsDir = value;
    } else if (opt == "--script") {
      options.scriptFile = value;
    } else if (opt == "--drive") {
      options.drives.push_back(value);
    } else if (opt == "--fail-copy-write") {
      const char* end = value.data() + value.size();
      // The number must fill the whole value and be at least 1: "3x" and "0" are both refused.
      auto [ptr, ec] = std::from_chars(value.data(), end, options.failCopyWrite);
      if (ec != std::errc() || ptr != end || options.failCopyWrite < 1) {
        error = "--fail-copy-write wants a number from 1, not '" + value + "'";
        return std::nullopt;
      }
    } else {
      // L=BYTES
      int64_t bytes = -1;
      const char* end = value.data() + value.size();
      // A length of at least 3 demands a digit after "L=", so "c=" is refused while "c=0" is
      // accepted.
      bool ok = value.size() >= 3 && IsAsciiLetter(value[0]) &&
                value[1] == '=';
      if (ok) {
        auto [ptr, ec] = std::from_chars(value.data() + 2, end, bytes);
        ok = ec == std::errc() && ptr == end && bytes >= 0;
      }
      if (!ok) {
        error = "--free wants L=BYTES, not '" + value + "'";
        return std::nullopt;
      }
      // The letter is lowered, so "D=5" and "d=5" share one key, and a later value replaces an
      // earlier one.
      options.freeSpace[LowerChar(value[0])] = bytes;
    }
  }
  return options;
}

int RunScripted(HeadlessUi& ui, std::ostream& out, const std::function<int()>& program) {
  int status = 0;
  try {
    int code = program();
    // Actions still waiting when the program returns make a mismatch (91), even if the program's
    // own code was 0.
    if (const ScriptAction* left = ui.NextAction()) {
      out << "mismatch line " << left->line << " (" << left->source
          << "): the program ended before this action\n";
      status = kExitScriptMismatch;
    } else {
      out << "exit " << code << '\n';
      status = code;
    }
  } catch (const ScriptExhausted& e) {
    out << "exhausted " << e.what() << '\n';
    status = kExitScriptExhausted;
  } catch (const ScriptMismatch& e) {
    out << "mismatch " << e.what() << '\n';
    status = kExitScriptMismatch;
  }
  // The flush makes the transcript complete before the caller exits with the status.
  out.flush();
  return status;
}

std::string HelpFileBesideExecutable() {
  std::error_code ec;
  // When the link cannot be read, the bare name is resolved from the working directory.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "TANDRL30.HLP";
  return (exe.parent_path() / "TANDRL30.HLP").string();
}

ScratchDirectory::ScratchDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp && *tmp) ? tmp : "/tmp";
  std::string pattern = base + "/tandrell-harness-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so the buffer must be writable and is kept as the path.
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a temporary directory in " + base);
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace tandrell
