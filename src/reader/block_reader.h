#pragma once

#include "reader/input_stream.h"
#include "reader/scan_variant.h"

inline namespace DECLMINE_SCAN_VARIANT {

// Reads through the rest of a brace block whose "{" has been read, exactly as reading it with
// read_source_char up to the "}" that balances it would (read_block_rest_plain), keeping the depth
// in `reader_state.brace_depth` for the directives inside; it is 0 again afterwards. Returns 0
// after that "}", or EOF.
int read_block_rest(InputStream& in);
int read_block_rest_plain(InputStream& in);

}  // namespace DECLMINE_SCAN_VARIANT
