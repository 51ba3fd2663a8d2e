#pragma once
#include <cstdint>

#include "resources/control_ids.h"

namespace tandrell {

// The answer of a confirmation dialog. The values of the program's own buttons are their
// control identifiers; a dialog may also end with a value that is none of these, which the
// update run treats like NextFile.
enum class ConfirmResult : int16_t {
  Ok = kIdOk,                         // 1: "OK", or Enter
  Dismissed = kIdCancel,              // 2: Escape, or the dialog could not be shown
  CancelRun = kIdCancelRun,           // 151
  NextFile = kIdNextFile,             // 152
  OkToAll = kIdOkToAll,               // 153
  DeletePair = kIdDeletePair,         // 154
  OkToAllDeletes = kIdOkToAllDeletes  // 155
};

}  // namespace tandrell
