#include "platform/qt/qt_instance_guard.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <vector>

#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/qt/dialog_widget.h"
#include "platform/qt/qt_test_support.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/qt_window.h"
#include "tests/support/temp_dir.h"

namespace tandrell {
namespace {

using testing::RecordingHandler;
using testing::SampleDialog;

// Leaves a socket file behind with nobody listening on it, as a crashed copy does.
void LeaveStaleSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

// Sets an environment variable for the life of the object, or takes it away (nullptr), and
// puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
    if (value)
      qputenv(name, value);
    else
      qunsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      qputenv(name_, *old_);
    else
      qunsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<QByteArray> old_;
};

class QtInstanceGuardTest : public testing::QtTest {
 protected:
  testing::TempDir dir_;
  const std::string path_ = dir_ / "TANDRELL";
};

TEST_F(QtInstanceGuardTest, LaterCopyRestoresTheFirstCopysMinimizedMainWindow) {
  QtUi ui;
  RecordingHandler handler;
  auto main =
      ui.CreateMainWindow(SampleDialog(DialogKind::MainWindow), handler, ShowState::Minimized);
  QWidget* widget = dynamic_cast<QtWindow&>(*main).widget();
  ASSERT_TRUE(widget->isMinimized());

  QtInstanceGuard first(path_);
  EXPECT_FALSE(first.AnotherCopyRuns());
  QtInstanceGuard second(path_);
  EXPECT_TRUE(second.AnotherCopyRuns());
  // The first copy answers from its event loop.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !widget->isMinimized(); }));
  EXPECT_TRUE(widget->isVisible());
  main->End(0);
}

TEST_F(QtInstanceGuardTest, LaterCopyPassesItsActivationTokenToTheFirst) {
  // A Wayland compositor moves the focus only with a token from the launcher.
  struct Case {
    const char* xdgToken;
    const char* startupId;
    std::string passed;
  } cases[] = {
      {"wayland-token-1", "startup-id-1", "wayland-token-1"},
      {nullptr, "startup-id-2", "startup-id-2"},
      {"", "startup-id-3", "startup-id-3"},
      {nullptr, nullptr, ""},
      // Not a token a launcher makes: passed as none, the request still raises the window.
      {"two words\nRAISE", nullptr, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> received;
    QtInstanceGuard first(path_, [&](const std::string& token) { received.push_back(token); });
    ASSERT_FALSE(first.AnotherCopyRuns());
    {
      ScopedEnv xdg("XDG_ACTIVATION_TOKEN", c.xdgToken);
      ScopedEnv startup("DESKTOP_STARTUP_ID", c.startupId);
      QtInstanceGuard second(path_);
      EXPECT_TRUE(second.AnotherCopyRuns());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.empty(); })) << c.passed;
    EXPECT_EQ(received, std::vector<std::string>{c.passed});
  }
}

TEST_F(QtInstanceGuardTest, ActivationTokenDoesNotStayInTheFirstCopysEnvironment) {
  ScopedEnv clean("XDG_ACTIVATION_TOKEN", nullptr);
  QtUi ui;
  RecordingHandler handler;
  auto main =
      ui.CreateMainWindow(SampleDialog(DialogKind::MainWindow), handler, ShowState::Minimized);
  QWidget* widget = dynamic_cast<QtWindow&>(*main).widget();
  RaiseMainWindow("wayland-token");
  EXPECT_FALSE(widget->isMinimized());
  // Programs started later (the editor) must not inherit a token that has been used.
  EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
  main->End(0);
}

TEST_F(QtInstanceGuardTest, LaterCopyIsToldEvenWhenTheFirstHasNoWindow) {
  QtInstanceGuard first(path_);
  EXPECT_FALSE(first.AnotherCopyRuns());
  EXPECT_FALSE(first.AnotherCopyRuns());  // asking again does not make it a second copy
  QtInstanceGuard second(path_);
  EXPECT_TRUE(second.AnotherCopyRuns());
  QTest::qWait(0);
}

TEST_F(QtInstanceGuardTest, SocketOfACrashedCopyIsTakenOver) {
  LeaveStaleSocket(path_);
  QtInstanceGuard first(path_);
  EXPECT_FALSE(first.AnotherCopyRuns());
  QtInstanceGuard second(path_);
  EXPECT_TRUE(second.AnotherCopyRuns());
}

TEST_F(QtInstanceGuardTest, NextCopyIsFirstAgainOnceTheFirstHasEnded) {
  {
    QtInstanceGuard first(path_);
    EXPECT_FALSE(first.AnotherCopyRuns());
  }
  QtInstanceGuard next(path_);
  EXPECT_FALSE(next.AnotherCopyRuns());
}

TEST_F(QtInstanceGuardTest, RunsAloneWhenNoSocketCanBeMade) {
  QtInstanceGuard guard(dir_ / "missing/folder/TANDRELL");
  EXPECT_FALSE(guard.AnotherCopyRuns());
}

TEST(QtInstanceGuardPathTest, IsPerUser) {
  testing::TestApplication();
  const std::string path = QtInstanceGuard::DefaultSocketPath();
  const std::string runtime = qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString();
  if (!runtime.empty() && QFileInfo(QString::fromStdString(runtime)).isDir())
    EXPECT_EQ(path.rfind(runtime, 0), 0u) << path;
  else
    EXPECT_NE(path.find("TANDRELL-" + std::to_string(getuid())), std::string::npos) << path;
}

}  // namespace
}  // namespace tandrell
