// The wide build of the reader's bulk scans: char_reader.cc compiled again for processors with
// AVX2 and a population-count instruction, every name in its own inline namespace. The baseline
// build calls into it only where the processor has both.
#define DECLMINE_SCAN_VARIANT wide
#define DECLMINE_WIDE_BUILD
#include "reader/char_reader.cc"
