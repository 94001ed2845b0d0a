#include "driver/run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "analysis/declaration_scanner.h"
#include "analysis/narrow_types.h"
#include "conditions/condition.h"
#include "conditions/macro_table.h"
#include "driver/options.h"
#include "driver/usage.h"
#include "output/printer.h"
#include "output/writer.h"
#include "reader/input_stream.h"
#include "reader/reader_state.h"

namespace {

// Large enough that the read calls cost little next to the reading itself: on a large file, 20 KiB
// blocks took about twice the system time that 128 KiB blocks take.
constexpr size_t INPUT_BUFFER_SIZE = 131072;

// One buffer, lent in turn to every input.
unsigned char input_buffer[INPUT_BUFFER_SIZE];

// The error line for an input, as perror writes it: the name and ": " (both left out when the name
// is empty), then the system's message.
void report_input_error(const char* name, int error) {
  if (name[0] != '\0') fprintf(stderr, "%s: ", name);
  fprintf(stderr, "%s\n", strerror(error));
}

// Ends a run that failed on an input: what was written so far stays.
int fail_on_input(const char* name, int error) {
  report_input_error(name, error);
  flush_output();
  return 1;
}

// Scans one open input from a freshly reset reader. Returns the errno of a failed read, or 0.
int scan_input(int fd, ScanPurpose purpose) {
  InputStream in;
  open_input_stream(in, fd, input_buffer, INPUT_BUFFER_SIZE);
  reset_reader_state();
  macro_table.start_input();  // each input is compiled on its own, from the configuration
  scan_declarations(in, purpose);
  return in.error;
}

// Reads the named file for the typedef names it defines. Returns the errno of a failed open or
// read, or 0.
int learn_type_names(const char* name) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = scan_input(fd, ScanPurpose::TYPEDEF_NAMES);
  close(fd);
  return error;
}

}  // namespace

int run_declmine(int argc, char** argv) {
  reset_options();
  if (argc > 0 && argv[0] != nullptr && argv[0][0] != '\0') options.invocation_name = argv[0];
  if (argc == 0 || (argc == 1 && isatty(STDIN_FILENO))) return report_usage();

  int first_file = argc;
  if (!read_options(argc, argv, first_file)) return report_usage();

  // The configuration that conditionals are evaluated by, when -D or -U asks for it: the command
  // line's macros in order, then what the -T files define.
  macro_table.clear();
  conditions_configured = !options.macro_options.empty();
  for (const Options::MacroOption& option : options.macro_options) {
    if (option.define) {
      apply_define_argument(option.argument);
    } else {
      apply_undefine_argument(option.argument);
    }
  }
  // The typedef names of the whole run: those of the -T files, then those of each input in turn.
  narrow_types.clear();
  for (const char* name : options.type_files) {
    if (int error = learn_type_names(name)) return fail_on_input(name, error);
  }
  macro_table.configuring = false;

  bool macro_block = options.opt_use_macro && options.opt_macro_definition;
  if (macro_block) print_macro_header(options.prototype_macro);

  if (first_file == argc) {
    if (int error = scan_input(STDIN_FILENO, ScanPurpose::PROTOTYPES)) {
      return fail_on_input("standard input", error);
    }
  }
  for (int i = first_file; i < argc; ++i) {
    const char* name = argv[i];
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail_on_input(name, errno);
    print_file_banner(name);
    int error = scan_input(fd, ScanPurpose::PROTOTYPES);
    close(fd);
    if (error != 0) return fail_on_input(name, error);
  }

  if (macro_block) print_macro_trailer(options.prototype_macro);
  flush_output();
  return 0;
}
