#pragma once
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
class QtInstanceGuard final : public InstanceGuard {
 public:
  // `socketPath`: the full path of the socket file.
  explicit QtInstanceGuard(std::string socketPath);
  ~QtInstanceGuard() override;

  bool AnotherCopyRuns() override;

  // The socket path of the current user: in $XDG_RUNTIME_DIR when there is one, else in the
  // temporary folder with the user id in the name.
  static std::string DefaultSocketPath();

 private:
  bool AskRunningCopy();
  bool Listen();

  std::string socketPath_;
  std::unique_ptr<QLocalServer> server_;
};

// Brings the main window of this copy to the front: restored when minimized, raised otherwise.
// Does nothing when there is none.
void RaiseMainWindow();

}  // namespace tandrell
