#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Runs the built declmine binary and compares everything it does, byte for byte.

struct InputFile {
  std::string name;
  std::string content;
};

// One row of an end-to-end table: the command line (without the program name), standard input,
// the files to create in the working directory first, and what must come out.
struct Case {
  std::string name;  // letters, digits and "_": the row's test name
  std::vector<std::string> args = {};
  std::string input = {};
  std::vector<InputFile> files = {};
  std::string out = {};
  std::string err = {};
  int status = 0;
};

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

enum class StandardOutput { Capture, DevFull, Closed };

// How to run the binary, for the cases a table row cannot say.
struct Invocation {
  std::vector<std::string> args = {};
  std::string input = {};
  std::vector<InputFile> files = {};
  const char* input_path = nullptr;  // standard input opened from this path instead of `input`
  StandardOutput output = StandardOutput::Capture;
  bool terminal_input = false;       // standard input is a pseudo-terminal
  std::string typed = {};               // typed at that terminal, followed by an end of input
  const char* program_name = DECLMINE_BINARY;  // the first element of the argument vector
  // Run on the working directory before the program: to change modes, make folders, and such.
  std::function<void(const std::string& dir)> prepare = nullptr;
  // Run on it afterwards, before it is removed: to undo what `prepare` did.
  std::function<void(const std::string& dir)> restore = nullptr;
};

// A file of the working directory after a run.
struct FileAfter {
  std::string content;
  unsigned mode = 0;   // permission bits
  uint64_t inode = 0;  // another one after a rename over it
};

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;  // the exit status, or 128 + the signal that ended the process
  std::map<std::string, FileAfter> files;  // the working directory's files afterwards
};

Outcome run_binary(const Invocation& run);

// The macro block and trailer of the default macro, and a whole default output around `lines`.
extern const std::string MACRO_BLOCK;
extern const std::string MACRO_TRAILER;
std::string with_macro_block(const std::string& lines);

// `piece` `count` times over.
std::string repeated(const std::string& piece, size_t count);

// The usage text as the binary writes it when run by its own path.
std::string usage_text();

class EndToEnd : public testing::TestWithParam<Case> {};

std::string case_name(const testing::TestParamInfo<Case>& info);
