// Checks the conversion (--convert) of a run of several inputs: its output does not depend on the
// input buffer's size (the bytes held cross refills anywhere with small buffers), each input is
// itself where nothing was rewritten in it, and converting the whole run again changes nothing.
//
// Input layout: byte 0 chooses the small buffer's size and which build of the bulk scans reads
// (bit 7); byte 1 how many inputs the rest is cut into (1 to 3: "a.h", "b.c" and "c.c") and
// where; the rest is the source.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/narrow_types.h"
#include "convert/conversion.h"
#include "fuzz_support.h"
#include "output/writer.h"
#include "reader/char_reader.h"

namespace {

MemoryOutput* output = nullptr;
FILE* messages = nullptr;

// What converting the run of `inputs` with a buffer of `capacity` bytes writes for each, and
// whether each was rewritten.
std::vector<std::string> converted(const std::vector<std::string>& inputs, size_t capacity,
                                   std::vector<bool>& changed) {
  narrow_types.clear();  // each run learns its typedef names afresh
  std::vector<int> fds;
  for (const std::string& text : inputs) fds.push_back(memory_file(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  std::vector<unsigned char> buffer(capacity);
  Conversion conversion(inputs.size());
  // The header first, as the command line orders them; named so that an "#include" finds them.
  static const char* const names[] = {"a.h", "b.c", "c.c"};
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (conversion.learn(i, names[i], fds[i], buffer.data(), capacity) != 0) abort();
  }
  conversion.plan();
  std::vector<std::string> written;
  changed.assign(inputs.size(), false);
  for (size_t i = 0; i < inputs.size(); ++i) {
    output->clear();
    if (lseek(fds[i], 0, SEEK_SET) != 0) abort();
    bool rewritten = conversion.changes(i);
    if (conversion.write(i, fds[i], "fuzz", messages, buffer.data(), capacity, true, false) != 0) abort();
    flush_output();
    written.push_back(output->written());
    changed[i] = rewritten;
    close(fds[i]);
  }
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  output = new MemoryOutput;
  set_output_descriptor(output->fd());
  // The messages about what is left as it is are not looked at.
  messages = fopen("/dev/null", "w");
  if (messages == nullptr) abort();
  configure_conditions(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t small = 2 + data[0] % 70;
  use_wide_scans(data[0] & 0x80);
  size_t count = 1 + data[1] % 3;
  unsigned cut = data[1] >> 2;
  data += 2;
  size -= 2;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> inputs;
  for (size_t i = 0, at = 0; i < count; ++i) {
    size_t end = i + 1 == count ? text.size() : std::min(text.size(), at + (text.size() - at) * (1 + cut % 7) / 8);
    inputs.push_back(text.substr(at, end - at));
    at = end;
  }
  std::vector<bool> changed, again_changed;
  std::vector<std::string> once = converted(inputs, small, changed);
  if (converted(inputs, size + 2, again_changed) != once || again_changed != changed) abort();
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (!changed[i] && once[i] != inputs[i]) abort();
  }
  std::vector<std::string> twice = converted(once, small, again_changed);
  if (twice != once) abort();
  for (bool c : again_changed) {
    if (c) abort();
  }
  return 0;
}
