#pragma once

#include "reader/input_stream.h"

// Reads one input at file level, statement by statement, and prints a prototype for every function
// definition that the options allow. Returns at end of input.
void scan_declarations(InputStream& in);
