#pragma once
#include <cstdint>

namespace tandrell {

// The answer of a confirmation dialog. The values of the program's own buttons equal their
// control identifiers; a dialog may also end with a value that is none of these, which the
// update run treats like NextFile.
enum class ConfirmResult : int16_t {
  Ok = 1,               // "OK", or Enter
  Dismissed = 2,        // Escape, or the dialog could not be shown
  CancelRun = 151,      // "Cancel Twyning" / "Cancel CleanUp"
  NextFile = 152,       // "Next File"
  OkToAll = 153,        // "OK To All" of the two transfer dialogs
  DeletePair = 154,     // "Delete Pair" of the transfer dialog
  OkToAllDeletes = 155  // "OK To All" of the delete dialog
};

}  // namespace tandrell
