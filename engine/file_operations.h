#pragma once
#include <string_view>

#include "platform/services.h"
#include "settings/settings.h"

namespace tandrell {

// The operations the update run performs on single files. Each works on full DOS paths,
// reports its own failures in message boxes and gives nothing back: the run goes on with the
// next file whatever happened. A file counts as present when it can be opened for reading and
// writing; a read-only file or one in use counts as absent.
//
// With ConfirmEveryFile 1, CopyFileOver, DeletePairAsking and DeleteOneFile show the wait
// cursor while they work; with any other value the cursor is left alone.

// Copies the source's bytes and stamp over the target, creating it when missing. The copy never
// leaves a half-written target: on any failure ("Cannot Copy File", owned by `mainWindow`) an
// existing target stays as it was. `options` may forbid replacing a file (the target was absent
// at the scan) and watch the bytes; a copy its observer abandons leaves the target as it was
// and shows nothing.
void CopyFileOver(Services& sv, const Settings& settings, Window* mainWindow,
                  std::string_view source, std::string_view target, const CopyOptions& options);

// For `second` and then `first`: a missing file is reported ("... Cannot Be Located - It May Not
// Have Been Created Yet"); a present one is erased when the user answers Yes to "Erase The File
// ... ?". The update run passes the copy's source first, so the older copy is offered first.
void DeletePairAsking(Services& sv, const Settings& settings, std::string_view first,
                      std::string_view second);

// Erases a present file without asking; reports a missing one ("The File ... Cannot Be
// Located").
void DeleteOneFile(Services& sv, const Settings& settings, std::string_view path);

// Renames the file to its backup name (BackupNameOf) after erasing an older backup there. A
// file whose name is a backup name already is left alone. When the rename fails (the older
// backup could not be erased, e.g. it is read-only) "Cannot Back Up File" is shown, owned by
// `mainWindow`, and the file keeps its name. Never changes the cursor.
void BackUpFile(Services& sv, Window* mainWindow, std::string_view path);

}  // namespace tandrell
