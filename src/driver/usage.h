#pragma once

#include <cstdio>

// Writes the usage text, with the invocation name, to `stream`. Returns the exit status that goes
// with it: 1 on standard error, where it answers a bad command line; 0 elsewhere (--help).
int report_usage(FILE* stream = stderr);
