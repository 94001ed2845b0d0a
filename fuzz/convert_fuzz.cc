// Checks the conversion (--convert): its output does not depend on the input buffer's size (the
// held bytes cross refills anywhere with small buffers), is the input itself where nothing was
// rewritten, and converting it again changes nothing.
//
// Input layout: byte 0 chooses the small buffer's size and which build of the bulk scans reads
// (bit 7); the rest is the source.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "analysis/declaration_scanner.h"
#include "analysis/narrow_types.h"
#include "convert/converter.h"
#include "fuzz_support.h"
#include "output/writer.h"
#include "reader/char_reader.h"

namespace {

MemoryOutput* output = nullptr;
FILE* messages = nullptr;

// What converting `size` bytes at `data` with a buffer of `capacity` bytes writes, and how many
// definitions it rewrote.
std::string converted(const uint8_t* data, size_t size, size_t capacity, size_t& rewritten) {
  output->clear();
  narrow_types.clear();  // each run learns its typedef names afresh
  FuzzInput input(data, size, capacity);
  Converter converter;
  converter.messages = messages;
  converter.start(input.in, "fuzz");
  DefinitionConsumer consumer = converter.consumer();
  scan_declarations(input.in, ScanSettings{true}, &consumer);
  converter.finish();
  flush_output();
  rewritten = converter.rewritten();
  return output->written();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  output = new MemoryOutput;
  set_output_descriptor(output->fd());
  // The messages about definitions left in old style are not looked at.
  messages = fopen("/dev/null", "w");
  if (messages == nullptr) abort();
  configure_conditions(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t small = 2 + data[0] % 70;
  use_wide_scans(data[0] & 0x80);
  data += 1;
  size -= 1;
  size_t rewritten = 0, again = 0;
  std::string once = converted(data, size, small, rewritten);
  if (converted(data, size, size + 2, again) != once || again != rewritten) abort();
  if (rewritten == 0 && once != std::string(reinterpret_cast<const char*>(data), size)) abort();
  std::string twice =
      converted(reinterpret_cast<const uint8_t*>(once.data()), once.size(), small, again);
  if (twice != once || again != 0) abort();
  return 0;
}
