#include "settings/extension_list.h"

#include <algorithm>

namespace tandrell {

void ParseExtensionList(std::string_view extString, ExtensionTable& table) {
  // The list field holds at most 40 characters; a longer text is cut the same way.
  std::string_view work = extString.substr(0, kMaxExtString);
  if (work.empty()) {
    table.ExtCount = 0;
    return;
  }
  int16_t n = 0;
  for (size_t comma = work.find(','); comma != std::string_view::npos && n < 10;
       comma = work.find(',')) {
    table.ExtEntries[n++] = std::string(work.substr(0, std::min<size_t>(comma, 3)));
    work.remove_prefix(comma + 1);
  }
  if (n < 10) table.ExtEntries[n++] = std::string(work);
  table.ExtCount = n;
}

void ParseExtensionList(SharedState& st) { ParseExtensionList(st.settings.ExtString, st.ext); }

}  // namespace tandrell
