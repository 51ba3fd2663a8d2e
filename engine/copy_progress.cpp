/*
 * Tracks the bytes of the copies shown in one transfer dialog. StartDialog resets the pair totals,
 * and StartFile and EndFile bracket each file. Continue is called during a copy; it shows and
 * moves the bars, drains messages, and says whether to go on. Bars are drawn only while the dialog
 * is alive and has a file bar.
 */
#include "engine/copy_progress.h"

#include <algorithm>

namespace tandrell {

namespace {

// A zero whole counts as complete, so an empty file shows a full bar. A part beyond the whole (a
// file grown since the scan) is clamped.
int Permille(uint64_t part, uint64_t whole) {
  if (whole == 0) return kProgressMax;
  return static_cast<int>(std::min<uint64_t>(part, whole) * kProgressMax / whole);
}

}  // namespace

void CopyProgress::StartDialog(uint64_t bytes) {
  pairBytes_ = bytes;
  pairDone_ = 0;
  barsShown_ = false;
}

void CopyProgress::StartFile(uint64_t bytes) {
  fileBytes_ = bytes;
  fileStart_ = Clock::now();
  // The run drained the queue after the last file.
  lastDrain_ = fileStart_;
  // Once the bars are shown, an earlier file's bars start again at zero.
  if (Window* dialog = barsShown_ ? BarDialog() : nullptr) SetBars(*dialog, 0, bytes);
}

void CopyProgress::EndFile() {
  // This adds the scanned size, not the bytes copied, so a file cut short still moves the pair bar
  // forward.
  pairDone_ += fileBytes_;
  if (Window* dialog = barsShown_ ? BarDialog() : nullptr) {
    dialog->SetProgress(kIdFileBar, kProgressMax);
    dialog->SetProgress(kIdPairBar, Permille(pairDone_, pairBytes_));
  }
}

Window* CopyProgress::BarDialog() const {
  Window* w = ds_.CurrentStatusDialog.get();
  if (w == nullptr || !w->Alive() || w->Template().Control(kIdFileBar) == nullptr) return nullptr;
  return w;
}

void CopyProgress::SetBars(Window& dialog, uint64_t done, uint64_t total) {
  dialog.SetProgress(kIdFileBar, Permille(done, total));
  dialog.SetProgress(kIdPairBar, Permille(pairDone_ + done, pairBytes_));
}

bool CopyProgress::Continue(uint64_t done, uint64_t total) {
  const Clock::time_point now = Clock::now();
  if (Window* dialog = BarDialog()) {
    // The bars appear only once the current file has run kBarDelay; quick copies never show them.
    if (!barsShown_ && now - fileStart_ >= kBarDelay) {
      barsShown_ = true;
      dialog->ShowControl(kIdFileBar, true);
      // A second bar only when the dialog stands for more than this one file.
      if (pairBytes_ > fileBytes_) dialog->ShowControl(kIdPairBar, true);
    }
    if (barsShown_) SetBars(*dialog, done, total);
  }
  if (now - lastDrain_ >= kDrainInterval) {
    lastDrain_ = now;
    ui_.DrainMessagesWhileBusy();
  }
  // Returning false makes the copy abandon the current file.
  return flags_.AbortPair == 0;
}

}  // namespace tandrell
