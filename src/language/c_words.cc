/*
 * Answers questions about single C words by comparing them with fixed lists, and builds or looks
 * up the text of a type. The functions keep no state between calls and depend only on their
 * argument. keyword_type builds on two of the tests, gives_no_type and qualifier_of, to drop the
 * words that add nothing to a type before it counts the rest.
 */
#include "language/c_words.h"

#include <iterator>

#include "language/char_classes.h"

bool is_type_keyword(std::string_view word) {
  // The length picks the few candidates to compare, so a keyword listed under the wrong length
  // would never match.
  switch (word.size()) {
    case 3: return word == "int";
    case 4: return word == "char" || word == "enum" || word == "long" || word == "void";
    case 5: return word == "const" || word == "float" || word == "short" || word == "union";
    case 6: return word == "double" || word == "signed" || word == "struct";
    case 8: return word == "unsigned" || word == "volatile";
    default: return false;
  }
}

bool gives_no_type(std::string_view word) {
  switch (word.size()) {
    case 4: return word == "auto";
    case 5: return word == "const";
    case 6: return word == "static" || word == "extern" || word == "inline";
    case 8: return word == "register" || word == "volatile" || word == "__inline";
    case 9: return word == "_Noreturn";
    case 10: return word == "__inline__";
    default: return false;
  }
}

uint8_t qualifier_of(std::string_view word) {
  if (word == "const" || word == "__const") return 1;
  if (word == "volatile" || word == "__volatile__") return 2;
  if (word == "restrict" || word == "__restrict" || word == "__restrict__") return 4;
  return 0;
}

std::string keyword_type(std::span<const std::string_view> words) {
  // How many times each keyword stands, in the order they are spelt.
  static constexpr std::string_view ORDER[] = {"signed", "unsigned", "short", "long", "char", "int",
                                               "float", "double", "void", "_Bool"};
  int counts[std::size(ORDER)] = {};
  for (std::string_view word : words) {
    if (gives_no_type(word) || qualifier_of(word) != 0 || word == "typedef") continue;
    size_t k = 0;
    while (k < std::size(ORDER) && ORDER[k] != word) ++k;
    // struct, union and enum are not in ORDER either, so a tagged type ends here with "?".
    if (k == std::size(ORDER)) return "?";
    ++counts[k];
  }
  // These index counts, so they must follow the order of the first six entries of ORDER.
  enum { SIGNED, UNSIGNED, SHORT, LONG, CHAR, INT };
  // "int" goes without saying beside a size or a sign, and "signed" but for a char.
  if (counts[SIGNED] + counts[UNSIGNED] + counts[SHORT] + counts[LONG] > 0) counts[INT] = 0;
  // `signed long int` comes out as "long"; `signed` alone leaves every count at zero and becomes
  // "int" at the return.
  if (counts[CHAR] == 0) counts[SIGNED] = 0;
  std::string type;
  for (size_t k = 0; k < std::size(ORDER); ++k) {
    // A repeated keyword is written as often as it stood: `long int long` gives "long long".
    for (int n = 0; n < counts[k]; ++n) {
      if (!type.empty()) type += ' ';
      type += ORDER[k];
    }
  }
  return type.empty() ? "int" : type;
}

bool is_macro_name(std::string_view word) {
  if (word.size() < 2) return false;
  for (char c : word) {
    if (!is_word_char(c) || (c >= 'a' && c <= 'z')) return false;
  }
  return true;
}

std::string_view library_callback_types(std::string_view function) {
  struct Callback {
    std::string_view function;
    std::string_view types;
  };
  static constexpr Callback CALLBACKS[] = {
      {"signal", "int"},
      {"sigset", "int"},
      {"bsd_signal", "int"},
      {"sysv_signal", "int"},
      {"qsort", "const void *, const void *"},
      {"bsearch", "const void *, const void *"},
      {"lfind", "const void *, const void *"},
      {"lsearch", "const void *, const void *"},
      {"tsearch", "const void *, const void *"},
      {"tfind", "const void *, const void *"},
      {"tdelete", "const void *, const void *"},
      {"atexit", "void"},
      {"on_exit", "int, void *"},
      {"pthread_create", "void *"},
      {"tputs", "int"},
  };
  for (const Callback& c : CALLBACKS) {
    if (c.function == function) return c.types;
  }
  // Empty means not known; a callback that takes no parameters, like that of atexit, has "void" in
  // the table, so the two stay apart.
  return {};
}
