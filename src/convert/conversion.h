#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

#include "convert/included_headers.h"
#include "convert/rewriter.h"
#include "convert/run_definitions.h"

// A whole run of the conversion (--convert), over all its inputs at once: each input is read a
// first time to learn what it defines, what it declares and what it calls where; then each is
// written converted, with its old-style definitions in prototype form, the declarations of the
// run's functions agreeing with their definitions, and prototypes of the functions it calls
// above their definitions. See converter.h, survey.h and rewriter.h.
class Conversion {
 public:
  explicit Conversion(size_t inputs);

  // The first reading of input `input`, open on `fd`, named `path` (empty for standard input): an
  // "#include" of the run finds it by that. Returns the errno of a failed read, or 0. Headers are
  // best read first: what their macros call and the typedef names they define are then known to
  // the sources that use them.
  int learn(size_t input, std::string_view path, int fd, unsigned char* buffer, size_t capacity);

  // After every input was learnt: what the calls of the whole run keep in old style, and the
  // prototypes the inputs need.
  void plan();

  // Whether input `input` changes once converted (every input learnt and the plan made first).
  bool changes(size_t input);

  // The second reading of input `input`, open again on `fd` (every input learnt and the plan
  // made first): written converted to the output where `to_output`, and the messages about what
  // is left as it is to `messages`, naming the input `name`. What the input declares is let go
  // afterwards, but where it is to be written `again`. Returns the errno of a failed read, or 0.
  int write(size_t input, int fd, const char* name, FILE* messages, unsigned char* buffer,
            size_t capacity, bool to_output, bool again);

 private:
  Rewriter& rewriter(size_t input);

  RunDefinitions run_;
  std::unique_ptr<IncludedHeaders> headers_;  // the run's includes, once every input was learnt
  std::unique_ptr<Rewriter> rewriter_;  // that of input `rewriting_`
  size_t rewriting_ = 0;
};
