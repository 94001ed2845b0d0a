#include "conditions/macro_table.h"

#include <functional>

bool conditions_configured = false;
MacroTable macro_table;

namespace {

const Macro undefined_macro;

uint64_t hash_of(std::string_view name) { return std::hash<std::string_view>{}(name); }

}  // namespace

size_t MacroTable::Layer::slot(std::string_view name, uint64_t hash) const {
  size_t mask = entries_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const Entry& entry = entries_[at];
    if (entry.name.empty() || (entry.hash == hash && entry.name == name)) return at;
  }
}

const Macro* MacroTable::Layer::find(std::string_view name, uint64_t hash) const {
  if (used_ == 0) return nullptr;
  const Entry& entry = entries_[slot(name, hash)];
  return entry.name.empty() ? nullptr : &entry.macro;
}

void MacroTable::Layer::set(std::string_view name, uint64_t hash, const Macro& macro) {
  if (2 * (used_ + 1) > entries_.size()) {
    // Grown before it is half full, so that look-ups stay short.
    std::vector<Entry> old;
    old.swap(entries_);
    entries_.assign(old.empty() ? 64 : 2 * old.size(), Entry{});
    for (Entry& entry : old) {
      if (!entry.name.empty()) entries_[slot(entry.name, entry.hash)] = std::move(entry);
    }
  }
  Entry& entry = entries_[slot(name, hash)];
  if (entry.name.empty()) {
    entry.name.assign(name);
    entry.hash = hash;
    ++used_;
  }
  entry.macro = macro;
}

const Macro& MacroTable::find(std::string_view name) const {
  uint64_t hash = hash_of(name);
  if (const Macro* macro = input_.find(name, hash)) return *macro;
  if (const Macro* macro = configuration_.find(name, hash)) return *macro;
  return undefined_macro;
}

void MacroTable::set(std::string_view name, const Macro& macro) {
  if (name.empty()) return;
  (configuring ? configuration_ : input_).set(name, hash_of(name), macro);
}

void MacroTable::clear() {
  configuration_.clear();
  input_.clear();
  configuring = true;
}
