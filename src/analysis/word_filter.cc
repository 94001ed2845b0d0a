#include "analysis/word_filter.h"

#include <cstdint>
#include <string_view>

namespace {

bool is_extension_word(std::string_view word) {
  return word == "__attribute__" || word == "__attribute" || word == "__declspec" ||
         word == "__asm__" || word == "__asm";
}

// The next word of the input, the one read ahead first.
int take_word(WordFilter& words, Word& word) {
  if (words.has_pending) {
    word.swap(words.pending);
    words.has_pending = false;
    return 0;
  }
  return next_word_in_place(word, words.in);
}

}  // namespace

int filter_word(WordFilter& words, Word& word, bool take_pending) {
  if (take_pending) take_word(words, word);
  for (;;) {
    if (!is_extension_word(word.view())) return 0;
    if (peek_word(words, word) < 0 || words.pending.view() != "(") return 0;
    // The group up to the ")" that matches its "(".
    words.has_pending = false;
    for (int64_t depth = 1; depth > 0;) {
      if (next_word_in_place(word, words.in) < 0) return -1;
      if (word.first() == '(') ++depth;
      if (word.first() == ')') --depth;
    }
    if (take_word(words, word) < 0) return -1;
  }
}

int peek_word(WordFilter& words, Word& current) {
  if (words.has_pending) return 0;
  current.keep();
  if (next_word_in_place(words.pending, words.in) < 0) return -1;
  words.has_pending = true;
  return 0;
}

int skip_statement(WordFilter& words, Word& word) {
  if (words.has_pending) {
    take_word(words, word);
    if (word.first() == ';' || word.first() == '{') return 0;
  }
  return skip_statement(word, words.in);
}
