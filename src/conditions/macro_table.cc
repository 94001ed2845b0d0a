/*
 * Definitions go to one of two name tables, and a look-up tries the input's first, so an undefined
 * entry there hides the configuration's without erasing it.
 */
#include "conditions/macro_table.h"

bool conditions_configured = false;
MacroTable macro_table;

namespace {

const Macro undefined_macro;

}  // namespace

const Macro& MacroTable::find(std::string_view name) const {
  uint64_t hash = NameTable<Macro>::hash_of(name);
  if (const Macro* macro = input_.find(name, hash)) return *macro;
  if (const Macro* macro = configuration_.find(name, hash)) return *macro;
  return undefined_macro;
}

void MacroTable::set(std::string_view name, const Macro& macro) {
  // An empty name marks a free entry in NameTable: storing one would raise its count yet fill
  // nothing.
  if (name.empty()) return;
  (configuring ? configuration_ : input_).at(name, NameTable<Macro>::hash_of(name)) = macro;
}

void MacroTable::clear() {
  configuration_.clear();
  input_.clear();
  configuring = true;
}
