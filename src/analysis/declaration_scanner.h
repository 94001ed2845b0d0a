#pragma once

#include "reader/input_stream.h"

// What an input is read for.
enum class ScanPurpose {
  PROTOTYPES,     // a prototype for every definition that the options allow
  TYPEDEF_NAMES,  // only the typedef names of narrow types it defines (a -T file)
};

// Reads one input at file level, statement by statement, and prints a prototype for every function
// definition that the options allow; typedefs teach the names of narrow types either way. Returns
// at end of input.
void scan_declarations(InputStream& in, ScanPurpose purpose = ScanPurpose::PROTOTYPES);
