#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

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
  // Takes `name` out again, where it was added (its filter bit stays: the filter may say yes to
  // names that are not there).
  void remove(std::string_view name) {
    if (name.empty()) return;
    if (bool* there = names_.find(name, NameTable<bool>::hash_of(name))) *there = false;
  }
  bool contains(std::string_view name) const {
    // Most words a body's statements begin with differ from every typedef name in their length
    // or in their first or last byte: the filter tells without hashing them.
    if (name.empty()) return false;
    size_t bit = filter_bit(name);
    if ((filter_[bit / 64] & (uint64_t{1} << (bit % 64))) == 0) return false;
    const bool* there = names_.find(name, NameTable<bool>::hash_of(name));
    return there != nullptr && *there;
  }
  // Whether no name was ever added.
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

// Names kept by their hashes alone, eight bytes each, for a set that may hold most names of a
// run's inputs (those that may stand for values). Two names of one hash count as one: a yes is a
// "may be".
class HashedNames {
 public:
  void add(std::string_view name) { add_hash(NameTable<bool>::hash_of(name)); }
  // Adds a name by its hash (NameTable's), or anything else by a hash of its own; returns
  // whether it was not there.
  bool add_hash(uint64_t hash) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    if (!place(slots_, hash == 0 ? 1 : hash)) return false;
    ++count_;
    return true;
  }
  bool may_contain(std::string_view name) const { return contains_hash(NameTable<bool>::hash_of(name)); }
  // Whether a name of that hash (NameTable's), or anything else of that hash of its own, was
  // added.
  bool contains_hash(uint64_t hash) const {
    if (slots_.empty()) return false;
    uint64_t k = hash == 0 ? 1 : hash;  // 0 marks an empty slot
    for (size_t i = k & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == k) return true;
      if (slots_[i] == 0) return false;
    }
  }

 private:
  // Puts `k` into `slots` (a power of two in size, never full); false where it was there.
  static bool place(std::vector<uint64_t>& slots, uint64_t k) {
    for (size_t i = k & (slots.size() - 1);; i = (i + 1) & (slots.size() - 1)) {
      if (slots[i] == k) return false;
      if (slots[i] == 0) {
        slots[i] = k;
        return true;
      }
    }
  }
  void grow() {
    std::vector<uint64_t> bigger(slots_.empty() ? 1024 : 2 * slots_.size(), 0);
    for (uint64_t k : slots_) {
      if (k != 0) place(bigger, k);
    }
    slots_ = std::move(bigger);
  }

  std::vector<uint64_t> slots_;
  size_t count_ = 0;
};
