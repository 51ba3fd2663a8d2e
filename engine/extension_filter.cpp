/*
 * Decides one name against the extension table. It takes the extension, clamps the entry count,
 * looks for an entry that matches without regard to case, and then lets Excl or Incl decide.
 */
#include "engine/extension_filter.h"

#include "support/ascii_text.h"

namespace tandrell {

bool PassesFilter(const ExtensionTable& ext, const Settings& settings, std::string_view name) {
  const size_t dot = name.find('.');
  // "MAKEFILE" has no dot and yields "MAK"; "A.TXTX" yields "TXT".
  std::string_view extension = dot == std::string_view::npos ? name : name.substr(dot + 1);
  extension = extension.substr(0, 3);

  // The clamp keeps a damaged ExtCount from reading beyond ExtEntries.
  int count = ext.ExtCount;
  if (count < 0) count = 0;
  if (count > static_cast<int>(ext.ExtEntries.size())) count = static_cast<int>(ext.ExtEntries.size());
  // An empty table filters nothing, in include mode too.
  if (count == 0) return true;
  for (int i = 0; i < count; ++i) {
    if (EqualsIgnoreCase(ext.ExtEntries[i], extension)) return settings.Excl != 1;
  }
  return settings.Incl != 1;
}

}  // namespace tandrell
