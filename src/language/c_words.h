#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Words of C that the analysis, the printer and the conversion all go by. Every test is exact
// equality with the word as written (case-sensitive).

// The fourteen type keywords: char, const, double, enum, float, int, long, short, signed, struct,
// union, unsigned, void, volatile.
bool is_type_keyword(std::string_view word);

// The words that may stand before a function's name without giving its type, so that a
// definition of nothing but these and its name returns an implicit int: static, extern, auto,
// register, inline, __inline, __inline__, const, volatile, _Noreturn.
bool gives_no_type(std::string_view word);

// Which qualifier `word` is, as a bit of its own (1 const, 2 volatile, 4 restrict), or 0 for
// none: const, volatile, restrict, and GCC's __const, __volatile__, __restrict, __restrict__.
uint8_t qualifier_of(std::string_view word);

// The compiler extensions that the analysis passes over with their group: __attribute__,
// __attribute, __declspec, __asm__, __asm. Inline: the analysis asks it of every word.
inline bool is_extension_word(std::string_view word) {
  return word.size() >= 5 && word[0] == '_' && word[1] == '_' &&
         (word == "__attribute__" || word == "__attribute" || word == "__declspec" || word == "__asm__" || word == "__asm");
}

// The type that `words` (those before a function's declarator) give it, where only keywords give
// it: its type keywords, in one order and one spelling each ("int" for none, "unsigned long" for
// `long unsigned int`), storage classes and qualifiers left out; "?" where another word may give
// it (a typedef name, a tag, a macro).
std::string keyword_type(std::span<const std::string_view> words);

// A name as macros are named: two characters or more, letters, digits and "_", and no lowercase
// letter (VOID_PARAM, __G, NOARGS).
bool is_macro_name(std::string_view word);

// The parameter types of the functions that a function of the C library (or of curses) takes a
// pointer to and calls, as a prototype's list writes them: "int" for `signal`'s handler, "const
// void *, const void *" for `qsort`'s comparison, "void" for `atexit`'s. Empty for a function
// not known so.
std::string_view library_callback_types(std::string_view function);
