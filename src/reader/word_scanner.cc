#include "reader/word_scanner.h"

#include "reader/char_reader.h"

namespace {

bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool is_word_char(int c) { return c > 0 && char_classes.word[c]; }

}  // namespace

int next_word(std::string& word, InputStream& in) {
  int c = reader_state.lookahead;
  while (c > 0 && is_space(c)) {
    skip_blank_run(in);
    c = read_source_char(in);
  }
  if (c < 0) return -1;
  // A word of the current statement is read: a conditional opened from here on remembers it.
  reader_state.statement_begun = true;
  word.clear();
  if (c == '{') {
    if (read_block_rest(in) < 0) {
      reader_state.lookahead = EOF;
      return -1;
    }
    word = "{}";
    reader_state.lookahead = read_source_char(in);
    return 0;
  }
  if (is_word_char(c)) {
    do {
      word.push_back(static_cast<char>(c));
      take_word_run(in, word);
      c = read_source_char(in);
    } while (is_word_char(c));
    reader_state.lookahead = c;
    return 0;
  }
  if (c != 0) word.push_back(static_cast<char>(c));
  reader_state.lookahead = read_source_char(in);
  return 0;
}

int skip_statement(std::string& word, InputStream& in) {
  for (;;) {
    if (next_word(word, in) < 0) return -1;
    if (word[0] == ';' || word[0] == '{') return 0;
  }
}
