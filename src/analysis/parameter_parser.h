#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "reader/byte_copy.h"

#include "analysis/old_style_match.h"
#include "analysis/token_list.h"
#include "analysis/word_filter.h"

// What parse_parameters found after the "(" of a possible definition.
enum ParseStatus {
  PARAMETER_LIST,  // a definition: `parameters` is the prototype's parameter list, the body is read
  NO_DEFINITION,   // no prototype; the caller skips the rest of the statement
  BAD_LIST,        // not a definition; the caller starts a new statement at once
  NAME_PART,       // the list was part of the name or of the return type: `parameters` holds the
                   // words that join the declaration, and the "(" of the next list has been read
};

// The words read since a parameter list's ")" or since the last ";" of the declarations after it,
// kept in case they turn out to begin new statements: a macro call without ";" at file level, or
// a prototype that ends in a macro, reads as a parameter list whose declarations run on into the
// next definition. At most OPEN_DECLARATION_LIMIT words are kept; a longer open declaration is
// read as any other.
struct OpenDeclaration {
  static constexpr size_t OPEN_DECLARATION_LIMIT = 256;
  static constexpr size_t NONE = static_cast<size_t>(-1);

  size_t count = 0;                  // of the words kept
  bool too_long = false;             // more words came than are kept
  // The parenthesised groups at the declaration's own depth 0, as far as they tell whether it
  // ends with one and what stands before it. An empty word (a NUL byte's) is kept with the others
  // but counts as no word here, as it prints as none.
  int64_t depth = 0;
  size_t group_start = NONE;      // the "(" of the last group
  size_t group_end = NONE;        // the ")" that closed the last group
  size_t words_before_chain = 0;  // before the groups that follow one another directly up to the
                                  // last, since the group before them or since the start
  size_t words_before_group = 0;  // before the last group's "("
  size_t words_before_first_group = NONE;  // before the first group's "(", NONE with no group
  size_t first_word = NONE;       // the first word that is not empty
  bool unbalanced = false;        // a ")" closed nothing

  void start() {
    count = 0;
    too_long = false;
    depth = 0;
    group_start = group_end = NONE;
    words_before_chain = words_before_group = 0;
    words_before_first_group = first_word = NONE;
    unbalanced = false;
    words_ = words_after_group_ = 0;
    texts_used = 0;
  }
  void add(const Word& word, int64_t line) {
    if (count == OPEN_DECLARATION_LIMIT || too_long) {
      too_long = true;
      return;
    }
    size_t at = count++;
    size_t length = word.size();
    if (texts.size() - texts_used < length) texts.resize(2 * (texts_used + length));
    copy_bytes(texts.data() + texts_used, word.data(), length);
    words[at] = WordFilter::GivenWord{texts_used, length, line, word.begin};
    texts_used += length;
    if (word.first() == '(') opens_at(at);
    if (length != 0) {
      if (first_word == NONE) first_word = at;
      ++words_;
      if (depth == 0) ++words_after_group_;
    }
    if (word.first() == ')') {
      if (--depth == 0) {
        group_end = at;
        words_after_group_ = 0;
      }
      unbalanced = unbalanced || depth < 0;
    }
  }
  // Whether the words kept are all there were, and every "(" among them is closed and every ")"
  // closes one.
  bool is_whole_and_balanced() const { return !too_long && depth == 0 && !unbalanced; }
  // Whether the declaration's last word closes a group at its depth 0.
  bool ends_with_group() const {
    return !too_long && depth == 0 && group_end != NONE && group_end + 1 == count;
  }
  // Whether, open where a body begins, it is the next definition's header, which a macro call or
  // a prototype without ";" glued on: it ends with a group after two words or more (`int g(b)`).
  bool is_glued_header() const { return ends_with_group() && words_before_chain >= 2; }
  std::string_view text(size_t i) const {
    return std::string_view(texts.data() + words[i].text_begin, words[i].length);
  }
  // Where word `i` stands in the input (see Word::begin).
  int64_t begin(size_t i) const { return words[i].begin; }
  // Hands the words from `from` on to `filter` to be read again; they are kept no longer.
  void give_back_from(size_t from, WordFilter& filter);

 private:
  void opens_at(size_t at) {
    if (depth++ != 0) return;
    group_start = at;
    words_before_group = words_;
    if (words_before_first_group == NONE) words_before_first_group = words_;
    // A group that directly follows a group (empty words aside) counts with it.
    if (group_end == NONE || words_after_group_ != 0) words_before_chain = words_after_group_;
  }
  size_t words_ = 0;              // words that are not empty
  size_t words_after_group_ = 0;  // of them, at depth 0 since the last group closed or the start
  std::string texts = std::string(1024, '\0');  // the words' texts, one after another
  size_t texts_used = 0;
  // Each word's place in `texts`, its line count and where it stands in the input.
  WordFilter::GivenWord words[OPEN_DECLARATION_LIMIT];
};

// Working storage of parse_parameters, lent so that its capacity serves one call after another,
// and what a call found besides its result.
struct ParseStorage {
  ParameterTable table;
  OpenDeclaration open;
  // The lists being collected: the current parameter or declarator, and the type words of the
  // current declaration.
  TokenList current;
  TokenList type_list;
  // The prototype's parameter list when the result is PARAMETER_LIST; the words that join the
  // declaration when it is NAME_PART.
  TokenList parameters;
  // Where the "(" of the next list stands in the input, when the result is NAME_PART (for a
  // tracked reading, see Word::begin).
  int64_t next_list_open = -1;
  // Where the body's "{" stands, when the result is PARAMETER_LIST.
  int64_t body_open = -1;
  // Whether words stood between the list's ")" and the body: old-style declarations.
  bool declarations_read = false;
  // Whether the list held one word to each parameter, none of them a type keyword: an
  // identifier list.
  bool names_only = false;
  // Whether the list was one macro's name standing for a whole list, with no declaration after it.
  bool list_is_macro = false;
};

// Reads the parameter list whose "(" has been read, any old-style declarations after it, and the
// body, and builds the prototype's parameter list: "void" alone for an empty list, otherwise the
// parameters with "," between them and "int" in front of a parameter given as one word or
// declared by its name alone. Words are read through the extension filter, which also takes the
// words that the parser gives back. For a statement that `holds_extern`, only a body right after
// the list makes a definition.
ParseStatus parse_parameters(WordFilter& words, ParseStorage& storage, bool holds_extern);
