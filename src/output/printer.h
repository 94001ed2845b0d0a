#pragma once

#include <cstdint>

#include "analysis/definition.h"

// Everything written to standard output: the macro block that opens the output, a banner per named
// file, one line per prototype, and the trailer that closes the output.

// How prototypes are written: the options -e, -n, -x, -z, -A and -p.
struct PrototypeStyle {
  bool extern_keyword = false;    // -e: "extern" before each prototype written without a storage
                                  // class
  bool line_numbers = false;      // -n: the definition's line number as a comment in front
  bool omit_names = false;        // -x: parameter names left out
  bool macro_definition = true;   // -z clears: the macro block and the trailer
  bool use_macro = true;          // -A clears, -p sets: parameter lists wrapped in the macro
  const char* macro = "_P";       // -p: the macro's name
};

// The macro block and the trailer, each written only where the style has both the macro and its
// definition.
void print_macro_header(const PrototypeStyle& style);
void print_macro_trailer(const PrototypeStyle& style);
void print_file_banner(const char* file_name);

// Writes one prototype line for the definition, from the words before its parameter list and the
// prototype's parameter list, in the given style.
void print_prototype(const PrototypeStyle& style, const Definition& found);

// A consumer that prints each definition it is handed in `style`, which must outlive it.
DefinitionConsumer prototype_printer(const PrototypeStyle& style);
