#include "analysis/word_filter.h"

#include <cstdint>
#include <string_view>

#include "language/c_words.h"
#include "reader/reader_state.h"

namespace {

// The next word of the filter's source: the next one given back, else the next of the input.
// Every word the filter hands out or looks ahead at comes from here, so that a word read again is
// taken exactly as it was taken from the input. Sets `line` to its line count.
int read_source_word(WordFilter& words, Word& word, int64_t& line) {
  if (words.has_given()) {
    const WordFilter::GivenWord& given = words.given[words.next_given++];
    if (--words.given_left == 0) words.detours &= ~WordFilter::GIVEN;
    // An empty word (a NUL byte's) reads as the empty text, as the scanner hands it out.
    word.refer_to(given.length == 0 ? "" : words.given_texts.data() + given.text_begin, given.length);
    word.begin = given.begin;
    line = given.line;
    // Taken again, it is a word of the statement being read.
    reader_state.statement_begun = true;
    return 0;
  }
  int status =
      words.tracked() ? next_word_tracked(word, words.in) : next_word_in_place(word, words.in);
  line = reader_state.current_line;
  return status;
}

// The next word: the one read ahead, else the next of the source.
int take_word(WordFilter& words, Word& word) {
  if (words.has_pending()) {
    word.swap(words.pending);
    words.set_pending(false);
    words.line = words.pending_line;
    return 0;
  }
  return read_source_word(words, word, words.line);
}

}  // namespace

int filter_word(WordFilter& words, Word& word, bool take_next) {
  if (take_next && take_word(words, word) < 0) return -1;
  for (;;) {
    if (!is_extension_word(word.view())) return 0;
    if (peek_word(words, word) < 0 || words.pending.view() != "(") return 0;
    // The group up to the ")" that matches its "(".
    words.set_pending(false);
    for (int64_t depth = 1; depth > 0;) {
      if (take_word(words, word) < 0) return -1;
      if (word.first() == '(') ++depth;
      if (word.first() == ')') --depth;
    }
    if (take_word(words, word) < 0) return -1;
  }
}

int peek_word(WordFilter& words, Word& current) {
  if (words.has_pending()) return 0;
  current.keep();
  Word& next = words.pending;
  bool given = words.has_given();
  if (read_source_word(words, next, words.pending_line) < 0) return -1;
  if (given) next.keep();  // a text given back stays only until words are next given back
  words.set_pending(true);
  return 0;
}

int skip_statement(WordFilter& words, Word& word) {
  while (words.detours != 0) {
    if (take_word(words, word) < 0) return -1;
    if (word.first() == ';' || word.first() == '{') return 0;
  }
  return skip_statement(word, words.in);
}

void give_back(WordFilter& words, std::string_view text, int64_t line, int64_t begin) {
  if (!words.has_given()) {
    words.given_texts.clear();
    words.given.clear();
    words.next_given = 0;
  }
  words.given.push_back(WordFilter::GivenWord{words.given_texts.size(), text.size(), line, begin});
  words.given_texts.append(text);
  ++words.given_left;
  words.detours |= WordFilter::GIVEN;
}

void give_back_words(WordFilter& words, std::string& texts, const WordFilter::GivenWord* given,
                     size_t count) {
  if (count == 0) return;
  if (words.has_given()) {
    for (size_t i = 0; i < count; ++i) {
      std::string_view text(texts.data() + given[i].text_begin, given[i].length);
      give_back(words, text, given[i].line, given[i].begin);
    }
    return;
  }
  words.given_texts.swap(texts);
  // What stands behind the last text is no text of theirs: words given back after these go
  // right behind them, so that the texts never grow beyond what they hold.
  words.given_texts.resize(given[count - 1].text_begin + given[count - 1].length);
  words.given.assign(given, given + count);
  words.next_given = 0;
  words.given_left = count;
  words.detours |= WordFilter::GIVEN;
}
