#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "conditions/name_table.h"
#include "convert/run_definitions.h"
#include "convert/source_walker.h"

// The second reading of an input for the conversion: its bytes go to the output with the first
// reading's edits (the definitions rewritten, "int" written where no word gives a type, prototypes
// written before the first definition that calls each), and with the declarations of the run's
// functions made to agree with their definitions: a "()" gets the definition's parameter types,
// and a prototype that gives a promoted type where the definition keeps a narrow one gets the
// narrow one. A declaration that cannot be made to agree is left as it is, with a message. Only
// the text at file level and the bodies where a declaration with a "(" opens a statement are
// walked; the rest is copied as it stands.
class Rewriter {
 public:
  Rewriter(const RunDefinitions& run, size_t file, std::vector<FileMessage>& messages);
  Rewriter(const Rewriter&) = delete;
  Rewriter& operator=(const Rewriter&) = delete;

  // Reads the input from `fd` through `buffer` and writes it converted. Returns the errno of a
  // failed read, or 0.
  int write(int fd, unsigned char* buffer, size_t capacity);
  // Whether anything was rewritten.
  bool changed() const { return changed_; }

 private:
  void statement(const WalkStatement* statement);
  int64_t body_opens(int64_t offset);
  void rewrite_declaration(const WalkStatement& s);
  void leave(const WalkStatement& s, size_t name, const std::string& reason);
  // Notes the names a statement at file level makes known to the statements after it.
  void note_names(const WalkStatement& s);
  // Whether every tag and name that `type` names is known above the statement being read.
  bool is_known(std::string_view type) const;
  // Writes what stands before `limit` that no statement being read may still change.
  void write_up_to(int64_t limit, bool at_end);
  void emit(const char* data, size_t size);

  const RunDefinitions& run_;
  size_t file_;
  const FileFindings& findings_;
  std::vector<FileMessage>& messages_;
  std::vector<Edit> declaration_edits_;  // found as the walk goes, in the order of their offsets
  size_t next_edit_ = 0;                 // of the findings' edits
  size_t next_declaration_edit_ = 0;
  size_t next_body_ = 0;
  size_t next_definition_ = 0;  // of the findings' definitions' statements
  int64_t hold_from_ = -1;   // the first byte of the statement being read, which may change
  std::string pending_;      // the bytes read and not yet written
  int64_t pending_at_ = 0;   // where the first of them stands in the input
  int64_t pending_line_ = 1; // the line it stands on
  int64_t read_to_ = 0;
  bool changed_ = false;
  // The names known so far at file level: every name of its statements and macros, and the tags
  // its statements name outside parentheses.
  NameTable<bool> known_names_;
  NameTable<bool> known_tags_;
  // The output's line so far, where it is blanks and tabs alone; false where it holds more.
  std::string blank_line_;
  bool line_is_blank_ = true;
};
