#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ui.h"

class QLocalServer;

namespace tandrell {

// One copy at a time, through a local socket named after the window class. The first copy
// listens on it; a later copy connects, asks the first to bring its main window (the top-level
// window named "TANDRELL") to the front, restoring it when minimized, and learns that it is
// not alone. A socket file left by a copy that crashed is taken over. Needs a QApplication;
// the first copy answers while its event loop runs (also inside modal loops and drains).
//
// A Wayland compositor moves the focus only for a request that carries an activation token,
// which the launcher hands to the program it starts: the later copy passes its own token
// (XDG_ACTIVATION_TOKEN, else the startup id DESKTOP_STARTUP_ID) on to the first.
class QtInstanceGuard final : public InstanceGuard {
 public:
  // What the first copy does when asked: `token` is the later copy's activation token, empty
  // when it had none.
  using RaiseRequest = std::function<void(const std::string& token)>;

  // `socketPath`: the full path of the socket file.
  explicit QtInstanceGuard(std::string socketPath, RaiseRequest raise = nullptr);
  ~QtInstanceGuard() override;

  bool AnotherCopyRuns() override;

  // The socket path of the current user: in $XDG_RUNTIME_DIR when there is one, else in the
  // temporary folder with the user id in the name.
  static std::string DefaultSocketPath();

 private:
  bool AskRunningCopy();
  bool Listen();

  std::string socketPath_;
  RaiseRequest raise_;
  std::unique_ptr<QLocalServer> server_;
};

// Brings the main window of this copy to the front: restored when minimized, raised otherwise,
// and activated with `activationToken` where the window system asks for one (Wayland). Does
// nothing when there is none.
void RaiseMainWindow(const std::string& activationToken = {});

// The activation token this process was started with: XDG_ACTIVATION_TOKEN, else
// DESKTOP_STARTUP_ID; empty when neither is set.
std::string StartupActivationToken();

}  // namespace tandrell
