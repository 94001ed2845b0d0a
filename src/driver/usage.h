#pragma once

// Writes the usage text, with the invocation name, to standard error. Returns the exit status that
// goes with it, 1.
int report_usage();
