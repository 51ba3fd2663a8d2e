/*
 * Sets the bound run flags to stop everything, then ends the dialog with the command's id.
 */
#include "dialogs/status_cancel_handler.h"

namespace tandrell {

void StatusCancelHandler::Command(Window& window, int id, Notify what) {
  (void)what;
  if (flags_ != nullptr) {
    flags_->AbortPair = 1;
    flags_->StopAll = 1;
    flags_->QuitProgram = 1;
  }
  window.End(id);
}

}  // namespace tandrell
