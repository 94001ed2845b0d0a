#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/run_definitions.h"

// The second reading of an input for the conversion: its bytes go to the output with the first
// reading's edits (the definitions rewritten, "int" written where no word gives a type, prototypes
// written before the first definition that calls each), and with the declarations of the run's
// functions that the first reading kept made to agree with their definitions: a "()" gets the
// definition's parameter types, and a prototype that gives a promoted type where the definition
// keeps a narrow one gets the narrow one. A declaration that cannot be made to agree is left as it
// is, with a message. Nothing is read again but the bytes themselves, which are copied as they
// come.
class Rewriter {
 public:
  // Works out the edits of the declarations of input `file` of `run`; the types that the headers
  // of the run it includes declare are known to them, as `headers` finds (may be null).
  Rewriter(const RunDefinitions& run, size_t file, IncludedHeaders* headers);
  Rewriter(const Rewriter&) = delete;
  Rewriter& operator=(const Rewriter&) = delete;

  // Whether the input changes once converted.
  bool changes() const { return !run_.files[file_].edits.empty() || !declaration_edits_.empty(); }

  // Reads the input from `fd` through `buffer` and, where `to_output`, writes it converted; the
  // lines of the messages are counted as it goes. Returns the errno of a failed read, or 0.
  int write(int fd, unsigned char* buffer, size_t capacity, bool to_output);

  // The messages about the input, the first reading's and those about its declarations, in the
  // order of their lines. Complete once the input was written.
  std::vector<FileMessage> messages() const;

  // The declarators of the run's functions in the input's declarations that are left as they are
  // written, though their definitions are in prototype form.
  const std::vector<const FunctionDeclarator*>& left_as_written() const { return left_as_written_; }
  // Whether `d`, among those, is left below a call with no declaration in scope, which declares
  // the function without parameter types.
  bool left_below_a_call(const FunctionDeclarator* d) const {
    return std::find(below_a_call_.begin(), below_a_call_.end(), d) != below_a_call_.end();
  }

 private:
  // A message about a declaration, whose line is counted as the bytes pass.
  struct Left {
    int64_t offset;
    FileMessage message;
  };

  // The edits and messages of a declaration statement; `next_edit` and `next_definition` go
  // through the findings' edits and definitions as the statements come, in order.
  void plan_declaration(const DeclarationStatement& statement, size_t& next_edit, size_t& next_definition);
  void leave(const FunctionDeclarator& d, const std::string& reason);
  // Writes the input's bytes from `written_` up to `limit`, which stand in `data` from
  // `data_at` on, with the edits that begin before it (or at it, `at_end`).
  void write_up_to(const char* data, int64_t data_at, int64_t limit, bool at_end);
  void count_lines(const char* data, int64_t data_at, int64_t limit);
  void emit(const char* data, size_t size);

  const RunDefinitions& run_;
  size_t file_;
  IncludedHeaders* headers_;
  const FileFindings& findings_;
  std::vector<Edit> declaration_edits_;  // in the order of their offsets
  std::vector<Left> left_;               // in the order of their offsets
  std::vector<const FunctionDeclarator*> left_as_written_;
  std::vector<const FunctionDeclarator*> below_a_call_;  // few: a list is enough
  bool to_output_ = true;
  size_t next_edit_ = 0;  // of the findings' edits
  size_t next_declaration_edit_ = 0;
  size_t next_left_ = 0;
  int64_t written_ = 0;   // the input's bytes before this are written, or replaced
  int64_t line_ = 1;      // the line of the input at `counted_to_`
  int64_t counted_to_ = 0;
  // The output's line so far, where it is blanks and tabs alone; false where it holds more.
  std::string blank_line_;
  bool line_is_blank_ = true;
  char last_byte_ = '\n';  // the last byte written
  bool crlf_;  // the last line written, or else the input's first, ends with "\r\n"
};
