#include "platform/posix/posix_program_runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <thread>

#include "platform/posix/unique_fd.h"
#include "support/ascii_text.h"
#include "support/lookup.h"

extern char** environ;

namespace tandrell {
namespace {

// WinExec's answers below 32.
constexpr int kOutOfMemory = 0;
constexpr int kFileNotFound = 2;
constexpr int kInvalidProgram = 11;

// How long InstanceCount lets others run while the watched program is still there.
constexpr auto kPollPause = std::chrono::milliseconds(10);

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

bool IsNotepad(std::string_view word) {
  return EqualsIgnoreCase(word, "NOTEPAD.EXE") || EqualsIgnoreCase(word, "NOTEPAD");
}

bool IsBareFileName(const std::string& word) {
  return !word.empty() && word[0] != '-' && word.find_first_of("/\\:") == std::string::npos &&
         word != "." && word != "..";
}

// What a failed start reports, from the errno of the lookup or of the start.
int StartErrorCode(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kFileNotFound;
    case ENOMEM:
    case EAGAIN:
      return kOutOfMemory;
    default:  // EACCES, ENOEXEC, EISDIR, EPERM, ETXTBSY and the rest: the file is no program
      return kInvalidProgram;
  }
}

// Whether `path` names a file this process may execute; otherwise the errno that exec would
// give.
int ExecutableError(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EACCES;
  if (!S_ISREG(st.st_mode)) return EACCES;
  if (access(path.c_str(), X_OK) != 0) return errno;
  return 0;
}

// Finds the file exec would run for `word` the way execvp does: a word with a slash is a path;
// a bare word is looked up in the folders of PATH. Gives the path, or the errno.
int LookUpProgram(const std::string& word, std::string& found) {
  if (word.find('/') != std::string::npos) {
    found = word;
    return ExecutableError(word);
  }
  const char* pathVar = std::getenv("PATH");
  std::string dirs = pathVar ? pathVar : "/usr/local/bin:/usr/bin:/bin";
  int firstError = ENOENT;
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    // An empty entry of PATH means the working directory.
    std::string candidate =
        end > start ? dirs.substr(start, end - start) + "/" + word : std::string("./") + word;
    int err = ExecutableError(candidate);
    if (err == 0) {
      found = candidate;
      return 0;
    }
    // As execvp does: a file that is there but cannot be run is reported rather than "not
    // found", unless a later folder has one that can.
    if (err != ENOENT && err != ENOTDIR && firstError == ENOENT) firstError = err;
    start = end + 1;
  }
  return firstError;
}

constexpr std::pair<ShowState, const char*> kShowStateNames[] = {
    {ShowState::Normal, "normal"},
    {ShowState::Minimized, "minimized"},
    {ShowState::Maximized, "maximized"},
};

const char* ShowStateName(ShowState show) { return LookUp(kShowStateNames, show, "normal"); }

// Starts `argv` from the host path `path`; gives the pid, or -1 with the errno in `err`.
pid_t Spawn(const std::string& path, const std::vector<std::string>& argv, ShowState show,
            int& err) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  std::vector<std::string> envStore;
  for (char** e = environ; e && *e; ++e) {
    if (std::string_view(*e).starts_with("TANDRELL_SHOW=")) continue;
    envStore.emplace_back(*e);
  }
  envStore.push_back(std::string("TANDRELL_SHOW=") + ShowStateName(show));
  std::vector<char*> env;
  for (std::string& e : envStore) env.push_back(e.data());
  env.push_back(nullptr);

  // The child starts clean: no descriptors of ours beyond the standard three, no blocked
  // signals, default handlers.
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  err = posix_spawn(&pid, path.c_str(), &actions, &attr, args.data(), env.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return err == 0 ? pid : -1;
}

// The kernel's flag of a process that was forked and has not run a program of its own since
// (PF_FORKNOEXEC in the flags word of /proc/PID/stat; exec clears it).
constexpr unsigned long kForkedNoExec = 0x40;

// What /proc/PID/stat tells of a process: its parent and whether it is a fork that has not run
// a program of its own. False when the process is gone or the line cannot be read.
bool ReadProcessStat(const std::string& pidDir, pid_t& parent, bool& forkedNoExec) {
  char line[1024];
  const UniqueFd fd(open((pidDir + "/stat").c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return false;
  const ssize_t n = read(fd.get(), line, sizeof line - 1);
  if (n <= 0) return false;
  line[n] = '\0';
  // The command name in parentheses may hold anything, blanks and parentheses included: the
  // fields go on after its last closing parenthesis.
  const char* after = std::strrchr(line, ')');
  if (!after) return false;
  char state = 0;
  long ppid = 0, group = 0, session = 0, tty = 0, foreground = 0;
  unsigned long flags = 0;
  if (std::sscanf(after + 1, " %c %ld %ld %ld %ld %ld %lu", &state, &ppid, &group, &session,
                  &tty, &foreground, &flags) != 7)
    return false;
  parent = static_cast<pid_t>(ppid);
  forkedNoExec = (flags & kForkedNoExec) != 0;
  return true;
}

// The pids of this user's other processes whose executable is the file (device, inode).
//
// A process that a copy forked and that has not run a program of its own is part of that copy,
// not another one: a shell forks for every command it runs, and until the command starts the
// fork still shows the shell's executable. It counts only once its parent is no copy (a copy
// that went into the background by forking and leaving).
std::set<pid_t> ProcessesRunning(dev_t device, ino_t inode) {
  struct Found {
    pid_t parent = 0;
    bool forkedNoExec = false;
  };
  std::map<pid_t, Found> found;
  const UniqueDir proc(opendir("/proc"));
  if (!proc) return {};
  const pid_t self = getpid();
  while (const dirent* entry = readdir(proc.get())) {
    char* end = nullptr;
    long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || !end || *end != '\0' || pid == self) continue;
    const std::string dir = std::string("/proc/") + entry->d_name;
    // The flags first, the executable after them: exec changes the executable before it clears
    // the flag, so a fork caught with its flag set is never taken for a copy that has run the
    // program itself, whenever between the two reads it runs its command.
    Found process;
    if (!ReadProcessStat(dir, process.parent, process.forkedNoExec)) continue;
    // Following the link gives the executable file itself; it fails for processes of other
    // users and for ended ones that are not reaped yet.
    struct stat st;
    std::string exe = dir + "/exe";
    if (stat(exe.c_str(), &st) != 0 || st.st_dev != device || st.st_ino != inode) continue;
    // A process whose executable was deleted runs another file, even when the number of that
    // file has since been given to a new one.
    char target[4096];
    ssize_t n = readlink(exe.c_str(), target, sizeof target - 1);
    constexpr std::string_view kDeleted = " (deleted)";
    if (n > 0 && std::string_view(target, static_cast<size_t>(n)).ends_with(kDeleted)) continue;
    found[static_cast<pid_t>(pid)] = process;
  }

  std::set<pid_t> pids;
  for (const auto& [pid, process] : found)
    if (!process.forkedNoExec || !found.contains(process.parent)) pids.insert(pid);
  return pids;
}

std::string SelfDirectory() {
  std::string buf(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  buf.resize(static_cast<size_t>(n));
  size_t slash = buf.rfind('/');
  return slash == std::string::npos ? std::string() : buf.substr(0, slash);
}

}  // namespace

std::vector<std::string> DefaultEditorCommand() {
  if (const char* custom = std::getenv("TANDRELL_EDITOR")) {
    std::vector<std::string> words = SplitWords(custom);
    if (!words.empty()) return words;
  }
  std::string dir = SelfDirectory();
  if (dir.empty()) return {};
  return {dir + "/tandrell-editor"};
}

PosixProgramRunner::PosixProgramRunner(std::vector<std::string> editorCommand,
                                       std::string settingsDir)
    : editorCommand_(std::move(editorCommand)), settingsDir_(std::move(settingsDir)) {}

PosixProgramRunner::PosixProgramRunner(std::string editorPath, std::string settingsDir)
    : PosixProgramRunner(std::vector<std::string>{std::move(editorPath)}, std::move(settingsDir)) {}

PosixProgramRunner::~PosixProgramRunner() = default;

std::string PosixProgramRunner::ResolveInSettingsDir(const std::string& name) const {
  std::string exact = settingsDir_ + "/" + name;
  struct stat st;
  if (lstat(exact.c_str(), &st) == 0) return exact;
  // The program speaks of its files in upper case; the host file may be spelt otherwise.
  if (const UniqueDir dir(opendir(settingsDir_.c_str())); dir) {
    while (const dirent* entry = readdir(dir.get())) {
      if (EqualsIgnoreCase(entry->d_name, name)) return settingsDir_ + "/" + entry->d_name;
    }
  }
  return exact;  // a new file; the editor creates it on save
}

int PosixProgramRunner::Start(std::string_view commandLine, ShowState show) {
  ReapEnded();
  std::vector<std::string> words = SplitWords(commandLine);
  if (words.empty()) return kFileNotFound;

  std::vector<std::string> argv;
  if (IsNotepad(words[0])) {
    if (editorCommand_.empty()) return kFileNotFound;
    argv = editorCommand_;
    for (size_t i = 1; i < words.size(); ++i)
      argv.push_back(IsBareFileName(words[i]) ? ResolveInSettingsDir(words[i]) : words[i]);
  } else {
    argv = words;
  }

  std::string path;
  if (int err = LookUpProgram(argv[0], path); err != 0) return StartErrorCode(err);

  int err = 0;
  pid_t pid = Spawn(path, argv, show, err);
  if (pid < 0) return StartErrorCode(err);

  Program program;
  program.path = path;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    program.device = st.st_dev;
    program.inode = st.st_ino;
    program.identified = true;
  }
  const int handle = nextHandle_++;
  programs_[handle] = program;
  running_[pid] = handle;
  return handle;
}

void PosixProgramRunner::ReapEnded() {
  for (auto it = running_.begin(); it != running_.end();) {
    int status = 0;
    pid_t r = waitpid(it->first, &status, WNOHANG);
    if (r == 0) {
      ++it;
    } else if (r < 0 && errno == EINTR) {
      ++it;  // asked again at the next call
    } else {
      // Reaped now, or already reaped by someone else (ECHILD): either way it has ended as a
      // child of ours; a copy still running under another parent is found by the scan.
      it = running_.erase(it);
    }
  }
}

int PosixProgramRunner::InstanceCount(int instance) {
  auto found = programs_.find(instance);
  if (found == programs_.end()) return 0;
  const Program& program = found->second;

  ReapEnded();
  std::set<pid_t> pids;
  for (const auto& [pid, handle] : running_) {
    const Program& other = programs_.at(handle);
    bool same = handle == instance ||
                (program.identified && other.identified && other.device == program.device &&
                 other.inode == program.inode) ||
                other.path == program.path;
    if (same) pids.insert(pid);
  }
  if (program.identified) {
    std::set<pid_t> others = ProcessesRunning(program.device, program.inode);
    pids.insert(others.begin(), others.end());
  }
  if (!pids.empty()) std::this_thread::sleep_for(kPollPause);
  return static_cast<int>(pids.size());
}

}  // namespace tandrell
