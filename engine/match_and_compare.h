#pragma once
#include "engine/engine_state.h"
#include "platform/ui.h"

namespace tandrell {

// Pairs the files of es.Dir1List and es.Dir2List by name (exact comparison), marks every file
// with its PairStatus, sums the six byte totals and sets NothingToDo (1 when no pair needs a copy
// and no file is alone on its side, whatever the file mode).
//
// The newer copy of a pair is the one with the later stamp; equal stamps settle the pair
// whatever the sizes. When ten times the newer copy's size is less than the older copy's size,
// the user is asked whether to bypass the pair (a modal message box without owner); Yes settles
// it. Questions come in the order of the shorter list (Dir 1's when both are equally long),
// before any file is touched.
void MatchAndCompare(Ui& ui, EngineState& es);

}  // namespace tandrell
