/*
 * Prints the help text to a chosen stream and picks the exit status that goes with it. The
 * synopsis is a format that takes the program's name, while the option list goes out unformatted.
 */
#include "driver/usage.h"

#include "driver/options.h"

namespace {

// A printf format: each %s takes the invocation name, so report_usage must pass one argument for
// each form of the command line.
constexpr const char* USAGE_LINES =
    "\nUsage: %s [-e][-n][-p sym][-s][-x][-z][-A][-T file][-D name[=val]][-U name][files ...]\n"
    "       %s --convert [-i][files ...]\n\n";
// Written with fputs, so a percent sign here would print as it stands.
constexpr const char* OPTION_LINES =
    "   -e      put an explicit \"extern\" keyword in declarations\n"
    "   -n      put line numbers of declarations as comments\n"
    "   -p nm   use \"nm\" as the prototype macro (default \"_P\")\n"
    "   -s      include declarations for static functions\n"
    "   -x      omit parameter names in prototypes\n"
    "   -z      omit prototype macro definition\n"
    "   -A      omit prototype macro, header files are strict ANSI\n"
    "   -T fn   read file fn first, for its typedef names only\n"
    "   -D nm   define macro nm (nm=v: as v); conditionals are then evaluated\n"
    "   -U nm   undefine macro nm; conditionals are then evaluated\n"
    "   --convert  write the files with old-style definitions in prototype form\n"
    "   -i      with --convert: rewrite each file in place\n"
    "   --help  show this text; --version: show the version\n";

}  // namespace

int report_usage(FILE* stream) {
  fprintf(stream, USAGE_LINES, options.invocation_name, options.invocation_name);
  fputs(OPTION_LINES, stream);
  return stream == stderr ? 1 : 0;
}
