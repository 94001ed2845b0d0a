#pragma once

// The reader's bulk scans are built twice on x86-64: for the baseline processor, and for one with
// AVX2 and a population-count instruction (the sources of the characters, the directive lines and
// the blocks compiled a second time, as the library declmine_reader_wide; see wide_scans.h).
// Everything the two builds compile from the reader's headers lives in an inline namespace named
// after the build, so the two never share a symbol; the baseline build picks the wide one at run
// time where the processor has it.
#ifndef DECLMINE_SCAN_VARIANT
#define DECLMINE_SCAN_VARIANT baseline
#endif
