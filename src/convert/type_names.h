#pragma once

#include <cstddef>
#include <string_view>

#include "conditions/name_table.h"

// The typedef names a run has seen, by name: a declaration in a function body may open with one.
class TypeNames {
 public:
  void add(std::string_view name) {
    if (!name.empty()) names_.at(name, NameTable<bool>::hash_of(name)) = true;
  }
  bool contains(std::string_view name) const {
    return names_.find(name, NameTable<bool>::hash_of(name)) != nullptr;
  }
  void clear() { names_.clear(); }

 private:
  NameTable<bool> names_;
};
