#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conditions/name_table.h"

// The macros that decide conditionals when the build's configuration is given (-D, -U): what the
// command line, the -T files and the lines read so far define, as far as the reader can tell.

// What a name stands for.
enum class MacroState : uint8_t {
  UNDEFINED,      // never defined, or undefined by -U or "#undef"
  OBJECT,         // an object-like macro whose value is known
  VALUE_UNKNOWN,  // an object-like macro whose value is too long to keep
  FUNCTION,       // a function-like macro
  UNKNOWN,        // defined or undefined in an arm that may not be compiled: either may hold
};

struct Macro {
  MacroState state = MacroState::UNDEFINED;
  std::string value;  // an object-like macro's tokens, one blank between each two
};

// The names defined so far. The configuration (the command line's, then the -T files') is kept
// apart from what the input being read defines over it, so that each input starts from the
// configuration alone. Memory: one entry per distinct name defined.
class MacroTable {
 public:
  // The macro `name` stands for; UNDEFINED where nothing defines it.
  const Macro& find(std::string_view name) const;
  // Gives `name` a definition, in the configuration while `configuring`, else over it for the
  // input being read.
  void set(std::string_view name, const Macro& macro);
  // Ends what the last input defined: the next starts from the configuration alone.
  void start_input() { input_.clear(); }
  // Empties the table; the definitions that follow form the configuration.
  void clear();
  bool configuring = true;

 private:
  NameTable<Macro> configuration_;
  NameTable<Macro> input_;
};

// Whether conditionals are evaluated: -D or -U was given. Set by the driver before any input.
extern bool conditions_configured;

// The table of the run, process-wide.
extern MacroTable macro_table;
