#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Values by name, open addressed: the macros of the configuration and of an input, and the typedef
// names of narrow types. The table grows before it is half full, so that look-ups stay short;
// memory is one entry per distinct name set.
template <typename Value>
class NameTable {
 public:
  static uint64_t hash_of(std::string_view name) { return std::hash<std::string_view>{}(name); }

  // The value of `name`, whose hash is `hash`, or null where none was set.
  const Value* find(std::string_view name, uint64_t hash) const {
    if (used_ == 0) return nullptr;
    const Entry& entry = entries_[slot(name, hash)];
    return entry.name.empty() ? nullptr : &entry.value;
  }
  Value* find(std::string_view name, uint64_t hash) {
    return const_cast<Value*>(static_cast<const NameTable&>(*this).find(name, hash));
  }

  // The value of `name` (not empty), made a default one where none was set.
  Value& at(std::string_view name, uint64_t hash) {
    if (2 * (used_ + 1) > entries_.size()) grow();
    Entry& entry = entries_[slot(name, hash)];
    if (entry.name.empty()) {
      entry.name.assign(name);
      entry.hash = hash;
      ++used_;
    }
    return entry.value;
  }

  void clear() {
    entries_.clear();
    used_ = 0;
  }

  // Calls `visit(name, value)` for every name set, in no particular order.
  template <typename Visit>
  void for_each(Visit visit) const {
    for (const Entry& entry : entries_) {
      if (!entry.name.empty()) visit(std::string_view(entry.name), entry.value);
    }
  }

 private:
  struct Entry {
    uint64_t hash = 0;
    std::string name;  // empty: a free entry
    Value value{};
  };

  // The entry of `name`, or the free one where it would go. REQUIRES: the table is not empty.
  size_t slot(std::string_view name, uint64_t hash) const {
    size_t mask = entries_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const Entry& entry = entries_[at];
      if (entry.name.empty() || (entry.hash == hash && entry.name == name)) return at;
    }
  }

  void grow() {
    std::vector<Entry> old;
    old.swap(entries_);
    entries_.assign(old.empty() ? 64 : 2 * old.size(), Entry{});
    for (Entry& entry : old) {
      if (!entry.name.empty()) entries_[slot(entry.name, entry.hash)] = std::move(entry);
    }
  }

  std::vector<Entry> entries_;  // a power of two in size
  size_t used_ = 0;             // entries taken
};
