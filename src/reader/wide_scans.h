#pragma once

// The bulk scans of the reader, as the baseline build hands them to the wide build (see
// scan_variant.h) where the processor has AVX2: the wide build's entry points, outside both
// builds' namespaces, and whether they are used.

#include "reader/input_stream.h"
#include "reader/scan_variant.h"

bool skip_comment_wide(InputStream& in);
bool skip_line_comment_wide(InputStream& in);
int read_literal_wide(InputStream& in, int quote);
int skip_directive_line_wide(InputStream& in);
int read_block_rest_wide(InputStream& in);

// Defined where this is the baseline build of a reader that has a wide one.
#if defined(DECLMINE_WIDE_SCANS_BUILT) && !defined(DECLMINE_WIDE_BUILD)
#define DECLMINE_HANDS_OVER_TO_WIDE_SCANS 1
inline namespace DECLMINE_SCAN_VARIANT {
extern bool wide_scans;  // the processor has what the wide build needs, and tests want it used
}  // namespace DECLMINE_SCAN_VARIANT
#endif
