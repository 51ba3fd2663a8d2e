#pragma once
#include "engine/engine_state.h"
#include "platform/services.h"
#include "settings/settings.h"

namespace tandrell {

// Lists the plain files of the current pair (st.Dir1Path, st.Dir2Path) that pass the extension
// filter into es.Dir1List and es.Dir2List, in the order of the directory search.
//
// First both directories go through the directory checks (which may ask, create, or leave the
// pair out); both checks always run. The run is given up (st.flags.AbortPair set) when a check
// left the pair out, when a directory is missing after all ("Directory Path N is invalid -
// please respecify", no owner), or when more than 300 files of one directory pass the filter
// ("Tandrell Cannot Handle More Than 300 Files in Either Directory", owned by `mainWindow`).
// A path of blanks alone counts as missing: it names no directory, and nothing else (the
// current directory) is searched in its place.
// An empty directory simply gives an empty list. es.Dir1File and es.Dir2File hold the search
// patterns afterwards.
void ScanPair(Services& sv, SharedState& st, EngineState& es, Window* mainWindow);

// The path of `name` inside `dir`: a backslash is put between them unless `dir` already ends
// in one (a root such as "c:\" or "\") or is a bare drive ("c:", its current directory).
std::string PathIn(std::string_view dir, std::string_view name);

}  // namespace tandrell
