#pragma once

#include <cstddef>
#include <string_view>

// The character classes of the C locale that the reading and the analysis go by, one table per
// class, indexed by byte.
struct CharClasses {
  bool word[256] = {};   // ASCII letters, digits and "_"
  bool blank[256] = {};  // whitespace other than carriage return
  bool plain[256] = {};  // read_source_char returns the byte as it stands, wherever it stands
  constexpr CharClasses() {
    for (int c = 'a'; c <= 'z'; ++c) word[c] = word[c - 'a' + 'A'] = true;
    for (int c = '0'; c <= '9'; ++c) word[c] = true;
    word[static_cast<unsigned char>('_')] = true;
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f'}) blank[c] = true;
    for (int c = 0; c < 256; ++c) plain[c] = true;
    for (unsigned char c : {'\\', '/', '#', '"', '\'', '\r'}) plain[c] = false;
  }
};
// Each translation unit has its own copy: the reader is built twice (see reader/scan_variant.h),
// and its two builds share no symbol, this table's neither.
constexpr CharClasses char_classes;

// The one-character texts of every byte, each standing at its own code: `&single_characters.at[c]`
// is the text of c, for the words and marks that are not read in place.
struct SingleCharacters {
  char at[256];
};
constexpr SingleCharacters single_characters = [] {
  SingleCharacters texts{};
  for (int c = 0; c < 256; ++c) texts.at[c] = static_cast<char>(c);
  return texts;
}();

// Whether `c` is an ASCII letter, a digit or "_". Static, as the table is: each translation unit,
// both builds of the reader among them, has its own.
static constexpr bool is_word_char(char c) { return char_classes.word[static_cast<unsigned char>(c)]; }

// Whether `c` is whitespace: a blank, a tab, a newline, a vertical tab, a form feed or a carriage
// return.
static constexpr bool is_whitespace(char c) { return char_classes.blank[static_cast<unsigned char>(c)] || c == '\r'; }

// `text` without the whitespace at its two ends.
constexpr std::string_view without_blanks(std::string_view text) {
  while (!text.empty() && is_whitespace(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_whitespace(text.back())) text.remove_suffix(1);
  return text;
}

// Whether `c` may begin a name: a word character that is no digit.
static constexpr bool is_name_start(char c) { return is_word_char(c) && !(c >= '0' && c <= '9'); }

// Calls `visit(word)` for each run of word characters in `text`, in order, while it returns true;
// returns whether every call did.
template <typename Visit>
bool for_each_word(std::string_view text, Visit visit) {
  for (size_t i = 0; i < text.size();) {
    if (!is_word_char(text[i])) {
      ++i;
      continue;
    }
    size_t begin = i;
    while (i < text.size() && is_word_char(text[i])) ++i;
    if (!visit(text.substr(begin, i - begin))) return false;
  }
  return true;
}
