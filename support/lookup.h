#pragma once
#include <cstddef>
#include <utility>

namespace tandrell {

// What stands for `key` in `table` (rows of a key and its value), or `otherwise` where no row
// has it. For the small fixed mappings of an enumeration to texts or to another enumeration,
// written as one table each instead of one switch each.
template <typename Key, typename Value, size_t N>
constexpr Value LookUp(const std::pair<Key, Value> (&table)[N], Key key, Value otherwise) {
  for (const auto& [k, v] : table)
    if (k == key) return v;
  return otherwise;
}

}  // namespace tandrell
