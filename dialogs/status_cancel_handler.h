#pragma once
#include "platform/ui.h"
#include "support/run_flags.h"

namespace tandrell {

// The handler of the transfer and delete progress dialogs. Their one control that reports
// anything is Cancel (151); whatever command reaches the dialog ends the current pair, the
// sequence of pairs and, when the main window next closes, the program, and then destroys the
// dialog. The handler lives as long as the dialog state, so it outlives every window it serves.
class StatusCancelHandler : public WindowHandler {
 public:
  void Bind(RunFlags& flags) { flags_ = &flags; }
  void Command(Window& window, int id, Notify what) override;

 private:
  RunFlags* flags_ = nullptr;
};

// The handlers of the three progress dialogs. The backup dialog has no handlers of its own.
class TransferStatusDialog : public StatusCancelHandler {};
class DeleteStatusDialog : public StatusCancelHandler {};
class BackupStatusDialog : public WindowHandler {};

}  // namespace tandrell
