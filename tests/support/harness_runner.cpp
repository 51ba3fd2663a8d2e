#include "tests/support/harness_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <sstream>

#include "platform/posix/unique_fd.h"

namespace tandrell::testing {

namespace {

// Far longer than any scripted run takes on a loaded machine; it only keeps a harness that
// never ends from holding the test for ever.
constexpr std::chrono::seconds kHarnessDeadline(120);

}  // namespace

std::vector<std::string> TranscriptLines(std::string_view transcript) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(transcript)};
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> LinesStartingWith(std::string_view transcript, std::string_view prefix) {
  std::vector<std::string> out;
  for (auto& line : TranscriptLines(transcript))
    if (line.starts_with(prefix)) out.push_back(std::move(line));
  return out;
}

std::vector<std::string> HarnessResult::Lines() const { return TranscriptLines(transcript); }

bool HarnessResult::Has(const std::string& line) const {
  for (const auto& l : Lines())
    if (l == line) return true;
  return false;
}

std::vector<std::string> HarnessResult::LinesStartingWith(const std::string& prefix) const {
  return testing::LinesStartingWith(transcript, prefix);
}

HarnessResult RunHarness(const std::string& harness, const std::vector<std::string>& args,
                         const std::string& script) {
  HarnessResult result;
  // The harness may end before it has read the whole script.
  std::signal(SIGPIPE, SIG_IGN);
  // The harness's standard input, output and error. Close-on-exec: the child keeps only the
  // copies that dup2 makes as 0, 1 and 2.
  struct Pipe {
    UniqueFd read, write;
    bool Open() {
      int ends[2];
      if (pipe2(ends, O_CLOEXEC) != 0) return false;
      read.Reset(ends[0]);
      write.Reset(ends[1]);
      return true;
    }
  };
  Pipe in, out, err;
  if (!in.Open() || !out.Open() || !err.Open()) return result;
  const pid_t pid = fork();
  if (pid < 0) {
    result.errors = std::string("cannot start the harness: ") + std::strerror(errno);
    return result;
  }
  if (pid == 0) {
    dup2(in.read.get(), 0);
    dup2(out.write.get(), 1);
    dup2(err.write.get(), 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(harness.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(harness.c_str(), argv.data());
    _exit(127);
  }
  in.read.Reset();
  out.write.Reset();
  err.write.Reset();
  // Feed the script and read both outputs without blocking on either.
  size_t written = 0;
  UniqueFd& inFd = in.write;
  fcntl(inFd.get(), F_SETFL, O_NONBLOCK);
  if (script.empty()) inFd.Reset();
  bool outOpen = true, errOpen = true;
  char buf[65536];
  const auto deadline = std::chrono::steady_clock::now() + kHarnessDeadline;
  bool late = false;
  while (outOpen || errOpen) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      // A harness that hangs ends the test with a message, not the test with it.
      kill(pid, SIGKILL);
      late = true;
      break;
    }
    pollfd fds[3];
    int n = 0;
    if (outOpen) fds[n++] = {out.read.get(), POLLIN, 0};
    if (errOpen) fds[n++] = {err.read.get(), POLLIN, 0};
    if (inFd.valid()) fds[n++] = {inFd.get(), POLLOUT, 0};
    int ready = poll(fds, n, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == inFd.get()) {
        ssize_t w = write(inFd.get(), script.data() + written, script.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        if (w < 0 || written == script.size()) inFd.Reset();
        continue;
      }
      const bool isOut = fds[i].fd == out.read.get();
      ssize_t r = read(fds[i].fd, buf, sizeof buf);
      if (r > 0) {
        (isOut ? result.transcript : result.errors).append(buf, static_cast<size_t>(r));
      } else {
        (isOut ? outOpen : errOpen) = false;
      }
    }
  }
  // Closed before the wait: a harness still writing then gets EPIPE instead of blocking.
  inFd.Reset();
  out.read.Reset();
  err.read.Reset();
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (late)
    result.errors += "\n(the harness did not end within " +
                     std::to_string(kHarnessDeadline.count()) + " s and was killed)\n";
  return result;
}

}  // namespace tandrell::testing
