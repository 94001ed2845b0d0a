#pragma once

#include "reader/input_stream.h"

class Converter;

// What an input is read for.
enum class ScanPurpose {
  PROTOTYPES,     // a prototype for every definition that the options allow
  TYPEDEF_NAMES,  // only the typedef names of narrow types it defines (a -T file)
  CONVERSION,     // its old-style definitions, for a converter to rewrite
};

// Reads one input at file level, statement by statement, and prints a prototype for every function
// definition that the options allow; typedefs teach the names of narrow types either way. With a
// converter (and a purpose other than PROTOTYPES), the input is read for it instead: its words are
// tracked, and each definition found is handed to it. Returns at end of input.
void scan_declarations(InputStream& in, ScanPurpose purpose = ScanPurpose::PROTOTYPES,
                       Converter* converter = nullptr);
