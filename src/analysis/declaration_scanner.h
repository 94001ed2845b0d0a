#pragma once

#include "analysis/definition.h"
#include "reader/input_stream.h"

// What the scanner is told by whoever runs it.
struct ScanSettings {
  bool static_functions = false;  // static functions count as definitions too
};

// Reads one input at file level, statement by statement, and hands each function definition it
// finds to `consumer` (static ones only where the settings say they count); typedefs teach the
// names of narrow types either way. With no consumer (a -T file), only the typedefs are learnt.
// Returns at end of input.
void scan_declarations(InputStream& in, const ScanSettings& settings,
                       const DefinitionConsumer* consumer);
