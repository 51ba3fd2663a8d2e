#pragma once
#include <chrono>
#include <cstdint>

#include "dialogs/dialog_state.h"
#include "platform/file_system.h"
#include "platform/ui.h"
#include "resources/control_ids.h"
#include "support/run_flags.h"

namespace tandrell {

// Watches every copy of an update run while its bytes move. It keeps the program's windows alive
// (a drain at most every kDrainInterval, so that a long copy still repaints and a Cancel is taken
// at once), shows the transfer dialog's bars once a file has taken kBarDelay, and abandons the
// copy once AbortPair is set (by the progress dialog's Cancel): the file in hand is left as it
// was and the run goes on as after a Cancel between two files.
class CopyProgress final : public CopyObserver {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kDrainInterval{50};
  static constexpr std::chrono::milliseconds kBarDelay{500};

  CopyProgress(Ui& ui, const RunFlags& flags, DialogState& ds) : ui_(ui), flags_(flags), ds_(ds) {}

  // The transfer dialog has just been opened for copies of `bytes` in all (as scanned); its bars
  // are hidden.
  void StartDialog(uint64_t bytes);
  // A copy of a file of `bytes` (as scanned) is about to start.
  void StartFile(uint64_t bytes);
  // That copy is over, done or not.
  void EndFile();

  bool Continue(uint64_t done, uint64_t total) override;

 private:
  // The open transfer dialog when it has bars; nullptr otherwise (none open, or cancelled).
  Window* BarDialog() const;
  void SetBars(Window& dialog, uint64_t done, uint64_t total);

  Ui& ui_;
  const RunFlags& flags_;
  DialogState& ds_;
  uint64_t pairBytes_ = 0;
  uint64_t pairDone_ = 0;  // the scanned sizes of the files handled since the dialog opened
  uint64_t fileBytes_ = 0;
  Clock::time_point fileStart_{};
  Clock::time_point lastDrain_{};
  bool barsShown_ = false;
};

}  // namespace tandrell
