#pragma once

// The settings of a run, read from the command line and then only read. They are kept in one record
// so that their defaults and the values a run starts from cannot drift apart; the layers below read
// them through `options`.
#include <vector>

struct Options {
  bool opt_extern = false;           // -e: "extern" before each prototype of a non-static function
  bool opt_line_numbers = false;     // -n: the definition's line number as a comment in front
  bool opt_static = false;           // -s: static functions too
  bool opt_omit_names = false;       // -x: parameter names left out
  bool opt_macro_definition = true;  // -z clears: the macro block and trailer
  bool opt_use_macro = true;         // -A clears, -p sets: parameter lists wrapped in the macro
  const char* prototype_macro = "_P";  // -p: the macro's name, the argument itself (not a copy)
  const char* invocation_name = "declmine";  // the program's name for the usage text
  std::vector<const char*> type_files;       // -T: read first, for their typedef names only
  // -D and -U in command-line order: the configuration that conditionals are evaluated by.
  struct MacroOption {
    bool define;           // -D, else -U
    const char* argument;  // "NAME", "NAME=VALUE" or "NAME(...)=VALUE"; the argument's storage
  };
  std::vector<MacroOption> macro_options;
};

inline Options options;

inline void reset_options() { options = Options{}; }

// Reads the option groups from argv[1] on into `options`. Returns false when the usage text is due
// (an unknown option letter, -p, -T, -D or -U with no argument after it, or a -D or -U argument
// that names no macro); otherwise sets `first_file` to the index of the first file name (argc
// when there is none).
bool read_options(int argc, char** argv, int& first_file);
