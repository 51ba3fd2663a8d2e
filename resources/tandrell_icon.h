#pragma once

namespace tandrell {

// The program's icon resource "TANDRELL": a 32x32 image in XPM form (the lines of an XPM file,
// without the C wrapper), ready for an image loader that reads XPM data.
extern const char* const kTandrellIconXpm[];

}  // namespace tandrell
