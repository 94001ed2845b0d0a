#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/definition.h"
#include "convert/declared_functions.h"
#include "reader/input_stream.h"

// The first reading of an input for the conversion (--convert): it finds the old-style
// definitions, as for prototypes, and works out how each is rewritten in prototype form: between
// the "(" of its parameter list and the blanks and comments before its body, the identifier list,
// its ")" and the parameter declarations become a prototype's parameter list and its ")". Nothing
// is written: what it finds is recorded, as edits of the input's bytes, and as what each
// definition declares once converted, for the second reading to write.
//
// The analysis says where each parameter list opens and where a body opens; the converter takes
// the input's bytes as the reader passes through them (a refill of the input buffer hands it the
// block read so far), and hands each on to `walker` where one is given. From the "(" of a
// parameter list on, the bytes are held until the analysis says what the list was; so memory stays
// bounded by the largest header of a definition.

// A change of the input's bytes: those from `begin` to `end` (none, for an insertion) become
// `text`.
struct Edit {
  static constexpr size_t NO_DEFINITION = static_cast<size_t>(-1);
  int64_t begin;
  int64_t end;
  std::string text;
  size_t definition = NO_DEFINITION;  // the file's definition it rewrites, where it does
  bool own_line = false;  // an insertion that stands on a line of its own, before the others there
  bool implicit_int = false;  // the "int" written where no word gives a definition's type
};

// How a definition stands once converted.
enum class DefinitionForm : uint8_t {
  PROTOTYPE,   // rewritten, or already in prototype form: `types` are what it declares
  OLD_STYLE,   // left in old style: what it declares is not known
  LIST_MACRO,  // its list is a macro's name, which `types` holds
};

// What the conversion learns of a definition of the file.
struct FileDefinition {
  std::string name;
  bool is_static = false;
  DefinitionForm form = DefinitionForm::OLD_STYLE;
  std::vector<std::string> types;  // of its parameters, without names
  std::string head;                // its storage class, return type and name, as a prototype writes
                                   // them, "int" written where no word gives the type
  bool implicit_int = false;        // no word before its name gives its type
  std::string returns;             // its return type as keyword_type spells it, once the run learns it
  int64_t statement_begin = -1;
  int64_t body_open = -1;
  int64_t line = 0;                // where its parameter list opens
  // Where its own input first calls it above it with no declaration of the input's in scope
  // (-1 for nowhere), and the arms of conditionals that every calling body above it stands in: a
  // header included above that, wherever those calls are compiled, may declare it.
  int64_t first_call_at = -1;
  std::vector<uint32_t> first_call_arms;
  // Where its prototype goes, before the first definition that calls it so (-1 for nowhere).
  int64_t prototype_at = -1;
  // Why no place can take that prototype, where none can.
  const char* placement_reason = nullptr;
  // Why it stays as it is written: no place can take its prototype, or the walk reads the text
  // before it otherwise.
  std::string kept_reason;
  // The fewest and the most arguments its own input calls it with (-1: not called).
  int fewest_arguments = -1;
  int most_arguments = -1;
  // It is in prototype form as written, and a declaration is given no types from it, for this
  // reason (calls disagree with it, or where its address goes may expect other types); empty
  // where one is.
  std::string declares_nothing;
  // Its list, rewritten, was names alone with no declarations after it.
  bool names_alone = false;
  // The names of its list, rewritten, that no declaration gave a type: a macro's name among them
  // stands for what the macro does (`rmtdir(Void)`, with `#define Void void`), no parameter.
  std::vector<std::string> undeclared;
  // The plan keeps it in old style, though the first reading rewrote it: its edits go.
  bool kept = false;
  // Its body stands in no conditional's arm, or in its file's guard alone.
  bool unconditional = true;
  // The arms of conditionals its body stands in, in its input's findings.
  uint32_t arms_at = 0;
  uint32_t arms_count = 0;
};

// A line for standard error about what the conversion leaves: "NAME: TEXT" on LINE of the file.
struct FileMessage {
  int64_t line;
  std::string name;
  std::string text;
};

// An "#include" line of an input: its name (as written between its quotes or angle brackets) and
// the arms of conditionals it stands in (as the walk numbers them) are kept in its input's
// findings, a run of bytes and of numbers each, as every input's findings last the whole run.
struct FileInclude {
  int64_t offset;
  uint32_t name_at;
  uint32_t name_length;
  uint32_t arms_at;
  uint32_t arms_count;
  bool quoted;
};

// What the first reading found in one input.
struct FileFindings {
  std::string path;  // the input's name, by which the includes of the run find it (empty: none)
  bool first_line_crlf = false;  // its first line ends with a carriage return and a newline
  std::vector<FileInclude> includes;  // in the order of their offsets
  std::string include_names;
  std::vector<uint32_t> include_arms;
  uint32_t guard_arm = 0;  // the first arm of its guard, as the walk numbers it (0: none)
  std::vector<Edit> edits;  // in the order of their offsets
  std::vector<FileDefinition> definitions;
  std::vector<uint32_t> definition_arms;
  std::vector<FileMessage> messages;
  // Where each "#undef" stands, by a hash of the name it undefines (NameTable's).
  std::vector<std::pair<uint64_t, int64_t>> undefines;
  // The "{" of every body of a definition that the analysis found (one a macro builds too), and
  // where that definition's statement begins.
  std::vector<std::pair<int64_t, int64_t>> definition_bodies;
  FileDeclarations declarations;
  // A statement at file level, outside conditionals, opens as only C++ writes one (`class Map :
  // public Base {`, `namespace gold {`, `template <typename T>`): the conversion leaves the input
  // as it is, and its functions and declarations are none of the run's.
  bool cplusplus = false;

  std::string_view name_of(const FileInclude& include) const {
    return std::string_view(include_names).substr(include.name_at, include.name_length);
  }
  std::span<const uint32_t> arms_of(const FileInclude& include) const {
    return std::span<const uint32_t>(include_arms).subspan(include.arms_at, include.arms_count);
  }
  std::span<const uint32_t> arms_of(const FileDefinition& definition) const {
    return std::span<const uint32_t>(definition_arms).subspan(definition.arms_at, definition.arms_count);
  }
};

class SourceWalker;
class RunDefinitions;

class Converter {
 public:
  // Begins the first reading of `in`, whose findings go to `findings`, and whose bytes are handed
  // on to `walker` (may be null); the macros of `run` (may be null) that stand for no type are
  // no words that give a definition its type.
  void start(InputStream& in, FileFindings& findings, SourceWalker* walker, const RunDefinitions* run);
  // The converter as the consumer of the definitions that the scanner finds in the input: it
  // tracks positions, and is told where lists open and statements begin.
  DefinitionConsumer consumer();
  // Takes what is left at the end of the input.
  void finish();

 private:
  // What the consumer is told. A parameter list opens with the "(" at `offset`: what follows it
  // is held.
  void open_list(int64_t offset);
  // A statement begins: what was read before it is passed on, but for the words given back from
  // `words_given_back_at` on (where that is not -1), which are to be read again.
  void at_statement(int64_t words_given_back_at);
  // A definition the analysis found: rewritten where it is an old-style one that can be, with a
  // message where it is left in old style. Nothing is held afterwards.
  void rewrite_definition(const Definition& found);

  // The offset up to which the input has been read.
  int64_t read_to() const;
  // Nothing before `offset` will be rewritten any more; what is held there is passed on, and
  // with `keep_holding` false nothing more is held.
  void release_to(int64_t offset, bool keep_holding);
  static void take_block(void* self, const InputStream& in);
  void take_block_up_to(int64_t offset);
  // Hands the walker the input's bytes up to `offset` (those it has not had yet, which are in the
  // buffer). What the conversion asks of a definition's header it asks the walk once that has
  // come to the body's "{": not where a refill of a buffer of some size happened to leave it.
  void walk_up_to(int64_t offset);
  // Bytes of the output as it will be, up to a rewritten list: kept for aligning the list.
  // `offset` is where they stand in the input, or -1 for text the conversion writes.
  void pass_on(std::string_view bytes, int64_t offset);
  // The input's bytes from `begin` to `end`, which are held or still in the buffer.
  std::string_view block_bytes(int64_t begin, int64_t end) const;
  bool holding() const { return hold_from_ >= 0; }

  static bool gives_no_type(void* self, std::string_view word);

  InputStream* in_ = nullptr;
  const RunDefinitions* run_ = nullptr;
  FileFindings* findings_ = nullptr;
  SourceWalker* walker_ = nullptr;
  int64_t taken_to_ = 0;        // every byte before this has been passed on or held
  int64_t walked_to_ = 0;       // and every byte before this has been handed to the walker
  bool newline_taken_ = false;  // a newline is among those bytes
  char last_taken_ = 0;         // the last of them
  int64_t hold_from_ = -1;      // the first byte held, or -1 when nothing is held
  std::string held_;            // the bytes from hold_from_ to taken_to_
  std::string line_;            // the output's last line so far, for aligning a rewritten list
  bool line_too_long_ = false;  // too long to keep: only its width is known
  size_t line_columns_ = 0;
  int64_t line_begin_ = 0;      // where the line's first byte stands in the input, or -1
  bool statement_given_back_ = false;  // the statement being read began with words read again
  std::vector<std::string> read_back_;  // the types of a rewritten list, read from its text
};
