#pragma once
#include <string_view>

#include "platform/file_system.h"
#include "platform/services.h"
#include "settings/settings.h"

namespace tandrell {

// Makes sure both directories of a batch pair text ("c:\work a:\work": Dir 1, one blank, Dir 2;
// further blanks belong to Dir 2) exist, before the pair is listed. A missing directory is
// created at once when CreateNewDir is set, else the user is asked (Yes/No/Cancel). Clears
// st.flags.PairUsable when the pair must be left out (No, Cancel, a failed creation, or a text
// that does not name two directories) and then tests nothing further; sets
// st.flags.StopSequence on Cancel. The caller sets PairUsable to 1 before the call. The current
// directory is left where the checks ended.
void CheckBatchPair(Services& sv, SharedState& st, std::string_view pairText);

// Makes sure one directory exists before an update run, the same way. On No or Cancel clears
// st.flags.PairUsable (Cancel also sets StopSequence); a failed creation is reported but leaves
// PairUsable alone, since the scan reports the missing directory itself. `model`, when given,
// is the Dir 1 directory that this one is made for (see CreateDirectoryPath).
void CheckDirectory(Services& sv, SharedState& st, std::string_view directory,
                    std::string_view model = {});

// Creates every missing level of a DOS directory path ("D:\WORK\NEW\SUB"): finds the deepest
// level that can be entered, then makes and enters each level below it in turn. The path is
// cut to 80 characters and split into at most ten components (the root and nine levels) of at
// most 12 characters each. True when the whole path was made; the current directory is then the
// new directory. False when the root cannot be entered, the path has no backslash or more than
// ten components, or a level cannot be made or entered; levels made before the failure stay.
// When `model` is the same path on another drive (Dir 1, when Dir 2 is Dir 1's path on Dir 2's
// drive), each level is made like the model's folder at that level and takes its host name:
// "My Documents", shown as MY~P9I83, is made as "My Documents", not as "my~p9i83".
bool CreateDirectoryPath(FileSystem& fs, std::string_view directory, std::string_view model = {});

}  // namespace tandrell
