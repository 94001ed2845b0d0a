#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conditions/name_table.h"

// A set of names, such as the typedef names a run has seen (a declaration in a function body may
// open with one).
class NameSet {
 public:
  void add(std::string_view name) {
    if (name.empty()) return;
    names_.at(name, NameTable<bool>::hash_of(name)) = true;
    lengths_ |= length_bit(name);
  }
  bool contains(std::string_view name) const {
    // Most words a body's statements begin with have a length no typedef name has.
    if ((lengths_ & length_bit(name)) == 0) return false;
    return names_.find(name, NameTable<bool>::hash_of(name)) != nullptr;
  }
  void clear() {
    names_.clear();
    lengths_ = 0;
  }

 private:
  static uint64_t length_bit(std::string_view name) { return uint64_t{1} << (name.size() < 63 ? name.size() : 63); }

  NameTable<bool> names_;
  uint64_t lengths_ = 0;  // a bit for each length of name added, the longest sharing the last
};
