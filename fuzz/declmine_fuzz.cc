// Runs the whole program on fuzzer-made input, as from a command line.
//
// Input layout: byte 0 chooses options (bit 0 -e, 1 -n, 2 -s, 3 -x, 4 -z, 5 -A, 6 -p, 7 a second
// file), byte 1 chooses the macro name's length (low 3 bits), whether -p comes before the other
// options (bit 3) and where the source is split between the two files (the rest of the bits), and
// byte 2 the configuration (bits 0 and 1: none, -DA, -UA or -D "A=2") and whether the first file
// is read with -T (bit 2). Then come the macro name's bytes and the source.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/run.h"
#include "output/writer.h"

namespace {

// An in-memory file holding `bytes`, named by a path that opens it afresh.
struct MemoryFile {
  int fd;
  std::string path;
  MemoryFile(const uint8_t* bytes, size_t size) {
    fd = memfd_create("declmine-fuzz", 0);
    if (fd < 0) abort();
    for (size_t done = 0; done < size;) {
      ssize_t n = write(fd, bytes + done, size - done);
      if (n <= 0) abort();
      done += static_cast<size_t>(n);
    }
    path = "/proc/self/fd/" + std::to_string(fd);
  }
  ~MemoryFile() { close(fd); }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The output is not looked at; the run must only end well.
  int null = open("/dev/null", O_WRONLY);
  if (null < 0) abort();
  set_output_descriptor(null);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  uint8_t choice = data[0];
  uint8_t layout = data[1];
  uint8_t configuration = data[2];
  data += 3;
  size -= 3;

  std::vector<std::string> words{"declmine"};
  std::string letters = "-";
  const char* option_letters = "enszxA";
  for (int bit = 0; bit < 6; ++bit) {
    if (choice & (1 << bit)) letters += option_letters[bit];
  }
  std::string macro;
  if (choice & 0x40) {
    size_t length = std::min<size_t>(layout & 7, size);
    macro.assign(reinterpret_cast<const char*>(data), length);
    data += length;
    size -= length;
  }
  bool macro_first = layout & 8;
  if ((choice & 0x40) && macro_first) words.insert(words.end(), {"-p", macro});
  if (letters.size() > 1) words.push_back(letters);
  if ((choice & 0x40) && !macro_first) words.insert(words.end(), {"-p", macro});

  static const char* const MACROS[] = {nullptr, "-DA", "-UA", "-DA=2"};
  if (const char* macro = MACROS[configuration & 3]) words.push_back(macro);

  size_t split = (choice & 0x80) ? (size * (layout >> 4)) / 16 : size;
  MemoryFile first(data, split);
  MemoryFile second(data + split, size - split);
  if (configuration & 4) words.push_back("-T");
  words.push_back(first.path);
  if (choice & 0x80) words.push_back(second.path);

  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  run_declmine(static_cast<int>(words.size()), argv.data());
  return 0;
}
