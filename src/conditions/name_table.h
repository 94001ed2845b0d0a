#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Values by name, open addressed: the macros of the configuration and of an input, and the typedef
// names of narrow types. The table grows before it is half full, so that look-ups stay short;
// memory is one entry per distinct name set.
template <typename Value>
class NameTable {
 public:
  // A hash of the name's bytes, eight at a time: names are short, and a table is asked for one
  // at nearly every word.
  static uint64_t hash_of(std::string_view name) {
    const char* p = name.data();
    size_t n = name.size();
    uint64_t h = 0x9e3779b97f4a7c15u ^ n;
    for (; n >= 8; p += 8, n -= 8) {
      uint64_t word;
      memcpy(&word, p, 8);
      h = (h ^ word) * 0xbf58476d1ce4e5b9u;
      h ^= h >> 31;
    }
    if (n > 0) {
      // The last 1 to 7 bytes, as the low bytes of a word, in two loads that may overlap.
      uint64_t word;
      if (n >= 4) {
        uint32_t low, high;
        memcpy(&low, p, 4);
        memcpy(&high, p + n - 4, 4);
        word = low | (static_cast<uint64_t>(high) >> (8 * (8 - n))) << 32;
      } else {
        word = static_cast<uint64_t>(static_cast<unsigned char>(p[0])) |
               static_cast<uint64_t>(static_cast<unsigned char>(p[n / 2])) << (8 * (n / 2)) |
               static_cast<uint64_t>(static_cast<unsigned char>(p[n - 1])) << (8 * (n - 1));
      }
      h = (h ^ word) * 0x94d049bb133111ebu;
      h ^= h >> 29;
    }
    return h * 0xbf58476d1ce4e5b9u ^ (h >> 32);
  }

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

  bool empty() const { return used_ == 0; }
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
