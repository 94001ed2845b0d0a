#pragma once

#include <cstdint>
#include <string_view>

#include "analysis/token_list.h"

// What the declaration scanner hands out: each function definition it finds, as a value, to a
// consumer that it calls without knowing it (the prototype printer, the conversion).

// The storage class a definition is written with.
enum class StorageClass : uint8_t {
  NONE,
  STATIC,  // "static" among the words before its parameter list
  EXTERN,  // "extern" there, and no "static"
};

// One definition. Its spans are good until the consumer returns.
struct Definition {
  TokenSpan declaration;  // the words before its parameter list, as they stood: empty head first
  TokenSpan parameters;   // the prototype's parameter list: "void" alone, or the parameters
                          // with "," between them, old-style ones declared and promoted
  std::string_view name;  // the declaration's last identifier-like word
  StorageClass storage = StorageClass::NONE;
  int64_t line = 0;       // the line count just after the "(" of its parameter list
  // Where it stands in the input, for a reading that tracks positions (-1 otherwise).
  int64_t statement_begin = -1;  // its first word
  int64_t list_open = -1;        // the "(" of its parameter list
  int64_t body_open = -1;        // the "{" of its body
  int64_t implicit_int_at = -1;  // the word that "int" goes before, where no word gives its type
  bool has_declarations = false;  // words stood between the list's ")" and the body
  bool names_only = false;        // the list was one word to each parameter, none a type keyword
  // The list is one macro's name that stands for a whole list, with no declaration after it
  // (`ch_get(VOID_PARAM)`): it is written as it stands.
  bool list_is_macro = false;
  // A macro builds the whole header (`DEFINE_VARARGS_FN(Msg) {`): a macro's name with no word
  // before it, and a list of names with no declaration after it. Nothing is known of what it
  // defines.
  bool header_is_macro = false;
};

// Where "int" goes among the words before a definition's parameter list when none of them gives
// its type (the index of the word it goes before), or NO_IMPLICIT_INT. The printer writes it
// there, and the conversion writes it into the source. Besides the words of C that give no type
// (storage classes, qualifiers), `no_type` may tell of more (called with `context`): the
// conversion knows the macros of its run that stand for nothing or for a storage class.
constexpr size_t NO_IMPLICIT_INT = static_cast<size_t>(-1);
size_t implicit_int_index(TokenSpan declaration, bool (*no_type)(void* context, std::string_view word) = nullptr,
                          void* context = nullptr);

// Sets `found.name` and `found.storage` from the words of `found.declaration`.
void describe_declaration(Definition& found);

// A consumer of what the scanner finds: its own procedures, each called with `context`.
struct DefinitionConsumer {
  void* context = nullptr;
  // A definition found.
  void (*definition)(void* context, const Definition& found) = nullptr;

  // A consumer of the input's own bytes, as the conversion is, has the words' positions tracked
  // (Word::begin) and is told where each parameter list opens, and where each statement begins:
  // at the first word given back (its position), when a statement begins with words read again,
  // else at the input's reading position (-1).
  bool tracks_positions = false;
  // More words that give a definition no type, where "int" is written into the source.
  bool (*gives_no_type)(void* context, std::string_view word) = nullptr;
  void (*list_opens)(void* context, int64_t offset) = nullptr;
  void (*statement_begins)(void* context, int64_t words_given_back_at) = nullptr;
  // A definition's body opens at `offset`: told before anything is asked about that definition.
  void (*body_found)(void* context, int64_t offset) = nullptr;
};
