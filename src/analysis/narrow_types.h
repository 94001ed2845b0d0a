#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/word_filter.h"
#include "conditions/name_table.h"

// Typedef names of the types that the default argument promotions widen, learnt from the typedefs
// that the inputs and the -T files define at file level: old code names its small types
// (`typedef unsigned char boolean;`), and an old-style parameter of such a type is passed as an
// int, or as a double for a float type.

enum class NarrowKind : uint8_t {
  NONE,   // not a narrow type's name
  INT,    // names a char or a short, signed or not, perhaps qualified
  FLOAT,  // names a float, perhaps qualified
};

// The names learnt so far in the run, each once; a name that a later typedef gives another type
// is dropped again. Memory grows only with the number of distinct narrow names.
class NarrowTypes {
 public:
  NarrowKind kind_of(std::string_view name) const;
  void learn(std::string_view name, NarrowKind kind);
  void clear();
  size_t size() const { return held_; }

 private:
  NameTable<NarrowKind> kinds_;  // a dropped name is kept as NONE
  size_t held_ = 0;              // names whose kind is not NONE
};

// The table of the run: process-wide, emptied by each run.
extern NarrowTypes narrow_types;

// Reads the rest of a typedef statement whose "typedef" has just been read, up to and including
// its ";" or its first block (as skip_statement would), and learns what its declarators that are
// plain names stand for. Returns 0, or -1 at end of input.
int read_typedef(WordFilter& words, Word& word);
