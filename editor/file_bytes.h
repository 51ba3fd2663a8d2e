#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tandrell::editor {

// What reading a whole file gives: its bytes, or nothing when there is no file of that name.
struct FileRead {
  bool ok = false;                   // false: the file exists (or may) but cannot be read
  std::optional<std::string> bytes;  // nullopt when no such file exists
  std::string error;                 // the reason when !ok
};

// Reads the whole file at `path`. A missing file (or a missing folder on the way) is not an
// error: the result is ok with no bytes.
FileRead ReadWholeFile(const std::string& path);

// Replaces the file at `path` by `bytes` so that a reader sees either the old file or the new
// one whole: the bytes go to a hidden temporary file in the same folder, are flushed to disk,
// and that file is renamed over the target. A target that is a symbolic link is written
// through: the link stays and the file it points to is replaced. An existing file keeps its
// permission bits (and its owner, where the process may set it); a new file gets the usual
// permissions less the umask. A file the process may not write is refused, although the rename
// could replace it. Returns "" on success, else the reason; on failure the temporary file is
// gone and the old file is untouched.
std::string WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace tandrell::editor
