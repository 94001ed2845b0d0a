#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "analysis/definition.h"
#include "reader/input_stream.h"

// The rewriting of old-style definitions in prototype form (--convert): the input is copied to the
// output byte for byte, except that between the "(" of each old-style definition's parameter list
// and the blanks and comments before its body, the identifier list, its ")" and the parameter
// declarations become a prototype's parameter list and its ")".
//
// The analysis finds the definitions, as for prototypes, and says where each parameter list opens
// and where a body opens; the conversion takes the input's bytes as the reader passes through
// them (a refill of the input buffer hands it the block read so far). From the "(" of a
// parameter list on, the bytes are held, since they may be rewritten, until the analysis says
// what the list was; so memory stays bounded by the largest header of a definition.

class Converter {
 public:
  // Begins the conversion of `in`, named `name` in messages; its bytes go to the output.
  void start(InputStream& in, const char* name);
  // The converter as the consumer of the definitions that the scanner finds in the input: it
  // tracks positions, and is told where lists open and statements begin.
  DefinitionConsumer consumer();
  // Writes out what is left at the end of the input.
  void finish();
  // Where the messages about definitions left in old style go.
  FILE* messages = stderr;
  // How many definitions were rewritten.
  size_t rewritten() const { return rewritten_; }

 private:
  // What the consumer is told. A parameter list opens with the "(" at `offset`: what follows it
  // is held.
  void open_list(int64_t offset);
  // A statement begins: what was read before it is written out, but for the words given back
  // from `words_given_back_at` on (where that is not -1), which are to be read again.
  void at_statement(int64_t words_given_back_at);
  // A definition the analysis found: rewritten where it is an old-style one that can be, with a
  // message where it is left in old style. Nothing is held afterwards.
  void rewrite_definition(const Definition& found);

  // The offset up to which the input has been read.
  int64_t read_to() const;
  // Nothing before `offset` will be rewritten any more; what is held there is written out, and
  // with `keep_holding` false nothing more is held.
  void release_to(int64_t offset, bool keep_holding);
  static void take_block(void* self, const InputStream& in);
  void take_block_up_to(int64_t offset);
  void write_out(std::string_view bytes);
  // The input's bytes from `begin` to `end`, which are held or still in the buffer.
  std::string_view block_bytes(int64_t begin, int64_t end) const;
  bool holding() const { return hold_from_ >= 0; }

  InputStream* in_ = nullptr;
  const char* name_ = "";
  int64_t taken_to_ = 0;        // every byte before this has been written out or held
  int64_t hold_from_ = -1;      // the first byte held, or -1 when nothing is held
  std::string held_;            // the bytes from hold_from_ to taken_to_
  std::string line_;            // the output's last line so far, for aligning a rewritten list
  bool line_too_long_ = false;  // too long to keep: only its width is known
  size_t line_columns_ = 0;
  size_t rewritten_ = 0;
};
