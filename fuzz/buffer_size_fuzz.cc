// Checks that the prototypes do not depend on the input buffer's size. Words are read in place,
// their texts left in the buffer until the next read; one used after a refill had overwritten it
// would change the output. With a small buffer refills fall everywhere; with one that holds the
// whole input, no text is ever overwritten. Both runs must write the same bytes.
//
// Input layout: byte 0 chooses the small buffer's size and which build of the bulk scans reads
// (bit 7), byte 1 the options (bit 0 -s, 1 -n, 2 -x, 3 -e, 4 -A) and whether conditionals are
// evaluated (bit 5); the rest is the source.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "analysis/declaration_scanner.h"
#include "analysis/narrow_types.h"
#include "fuzz_support.h"
#include "output/printer.h"
#include "output/writer.h"
#include "reader/char_reader.h"
#include "reader/reader_state.h"

namespace {

MemoryOutput* output = nullptr;
PrototypeStyle style;
ScanSettings settings;

// What scanning `data` with a buffer of `capacity` bytes writes.
std::string prototypes_of(const uint8_t* data, size_t size, size_t capacity) {
  output->clear();
  narrow_types.clear();  // each run learns its typedef names afresh
  FuzzInput input(data, size, capacity);
  macro_table.start_input();
  DefinitionConsumer printer = prototype_printer(style);
  scan_declarations(input.in, settings, &printer);
  flush_output();
  return output->written();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  output = new MemoryOutput;
  set_output_descriptor(output->fd());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t small = 2 + data[0] % 70;
  use_wide_scans(data[0] & 0x80);
  settings.static_functions = data[1] & 1;
  style = PrototypeStyle{};
  style.line_numbers = data[1] & 2;
  style.omit_names = data[1] & 4;
  style.extern_keyword = data[1] & 8;
  style.use_macro = !(data[1] & 16);
  configure_conditions(data[1] & 32);
  data += 2;
  size -= 2;
  // The large buffer holds the whole input and the byte kept in front of it.
  if (prototypes_of(data, size, small) != prototypes_of(data, size, size + 2)) abort();
  return 0;
}
