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
    size_t bit = filter_bit(name);
    filter_[bit / 64] |= uint64_t{1} << (bit % 64);
  }
  bool contains(std::string_view name) const {
    // Most words a body's statements begin with differ from every typedef name in their length
    // or in their first or last byte: the filter tells without hashing them.
    if (name.empty()) return false;
    size_t bit = filter_bit(name);
    if ((filter_[bit / 64] & (uint64_t{1} << (bit % 64))) == 0) return false;
    return names_.find(name, NameTable<bool>::hash_of(name)) != nullptr;
  }
  bool empty() const { return names_.empty(); }
  void clear() {
    names_.clear();
    for (uint64_t& bits : filter_) bits = 0;
  }

 private:
  static constexpr size_t FILTER_BITS = 1024;
  // REQUIRES: `name` is not empty.
  static size_t filter_bit(std::string_view name) {
    return (name.size() * 131 + static_cast<unsigned char>(name.front()) * 31 +
            static_cast<unsigned char>(name.back())) % FILTER_BITS;
  }

  NameTable<bool> names_;
  uint64_t filter_[FILTER_BITS / 64] = {};  // a bit for each name added, by its length and ends
};
