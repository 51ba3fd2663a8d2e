#include "tests/support/harness_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <sstream>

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
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return result;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(harness.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(harness.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Feed the script and read both outputs without blocking on either.
  size_t written = 0;
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  int inFd = in[1];
  if (script.empty()) {
    close(inFd);
    inFd = -1;
  }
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
    if (outOpen) fds[n++] = {out[0], POLLIN, 0};
    if (errOpen) fds[n++] = {err[0], POLLIN, 0};
    if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
    int ready = poll(fds, n, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == inFd) {
        ssize_t w = write(inFd, script.data() + written, script.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        if (w < 0 || written == script.size()) {
          close(inFd);
          inFd = -1;
        }
        continue;
      }
      ssize_t r = read(fds[i].fd, buf, sizeof buf);
      std::string& target = fds[i].fd == out[0] ? result.transcript : result.errors;
      if (r > 0) {
        target.append(buf, static_cast<size_t>(r));
      } else {
        (fds[i].fd == out[0] ? outOpen : errOpen) = false;
      }
    }
  }
  if (inFd >= 0) close(inFd);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (late)
    result.errors += "\n(the harness did not end within " +
                     std::to_string(kHarnessDeadline.count()) + " s and was killed)\n";
  return result;
}

}  // namespace tandrell::testing
