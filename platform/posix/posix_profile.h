#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/profile.h"

namespace tandrell {

// The host path of the default settings directory: "$XDG_CONFIG_HOME/tandrell" when that
// variable holds an absolute path, else "$HOME/.config/tandrell" (the home directory taken from
// the password database when HOME is unset). nullopt when no home directory can be found.
// Nothing is created.
std::optional<std::string> DefaultSettingsDirectory();

// The private-profile service over initialization files in a host directory: `settingsDir`, or
// DefaultSettingsDirectory() when nullopt. The directory (and its missing parents) is created
// when WindowsDirectory() is called and before a file is written. When it cannot be had,
// WindowsDirectory() gives nullopt, reads give their defaults and every other operation fails.
//
// Files are read whole on every call, so hand edits are seen at once. A file name matches a
// host file in any letter case when no host file of exactly that name exists. Writes go to a
// temporary file beside the file (beside the target of a symbolic link), are flushed to disk
// and replace the file in one rename: a crash leaves the old file or the new one, never a mix.
std::unique_ptr<ProfileService> MakePosixProfile(
    std::optional<std::string> settingsDir = std::nullopt);

}  // namespace tandrell
