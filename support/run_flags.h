#pragma once
#include <cstdint>

namespace tandrell {

// The flags that carry decisions between the parts of one Twyn and the restart loop.
// Each holds 0 or 1; they live for the whole run of the program.
struct RunFlags {
  int16_t AbortPair = 0;     // stop working on the current pair
  int16_t StopAll = 0;       // try no further pairs of this Twyn
  int16_t StopSequence = 0;  // the user ended the whole operation at a directory question
  int16_t PairUsable = 0;    // both directories of a pair exist or were created
  int16_t QuitProgram = 0;   // end the program when the main window next closes
};

}  // namespace tandrell
