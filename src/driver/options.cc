#include "driver/options.h"

#include "conditions/condition.h"

bool read_options(int argc, char** argv, int& first_file) {
  int next = 1;
  while (next < argc && argv[next][0] == '-') {
    const char* group = argv[next++];
    for (const char* letter = group + 1; *letter != '\0'; ++letter) {
      if (*letter == 'p' || *letter == 'T') {
        // The macro name or the file name is the next argument; the rest of this group is not
        // looked at.
        if (next >= argc) return false;
        if (*letter == 'p') {
          options.opt_use_macro = true;
          options.prototype_macro = argv[next++];
        } else {
          options.type_files.push_back(argv[next++]);
        }
        break;
      }
      if (*letter == 'D' || *letter == 'U') {
        // The macro is the rest of the group, or else the next argument, as for a compiler.
        const char* argument = letter + 1;
        if (*argument == '\0') {
          if (next >= argc) return false;
          argument = argv[next++];
        }
        bool define = *letter == 'D';
        if (!(define ? is_define_argument(argument) : is_undefine_argument(argument))) return false;
        options.macro_options.push_back(Options::MacroOption{define, argument});
        break;
      }
      switch (*letter) {
        case 'e': options.opt_extern = true; break;
        case 'n': options.opt_line_numbers = true; break;
        case 's': options.opt_static = true; break;
        case 'x': options.opt_omit_names = true; break;
        case 'z': options.opt_macro_definition = false; break;
        case 'A': options.opt_use_macro = false; break;
        default: return false;
      }
    }
  }
  first_file = next;
  return true;
}
