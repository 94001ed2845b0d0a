#include "reader/word_scanner.h"

#include "reader/char_reader.h"

namespace {

bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool is_word_char(int c) { return c > 0 && char_classes.word[c]; }

}  // namespace

// The word scanner's fast path: runs of blanks and of word characters are taken straight from the
// buffer (take_word_run, skip_blank_run), and so is the character after a word wherever no layer of
// the reader would change it (read_next_char). next_word_plain reads the same one character at a
// time; tests and a fuzz target compare the two.
int next_word(std::string& word, InputStream& in) {
  int c = reader_state.lookahead;
  while (c > 0 && is_space(c)) {
    skip_blank_run(in);
    c = read_next_char(in);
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
    reader_state.lookahead = read_next_char(in);
    return 0;
  }
  if (is_word_char(c)) {
    do {
      word.push_back(static_cast<char>(c));
      take_word_run(in, word);
      c = read_next_char(in);
    } while (is_word_char(c));
    reader_state.lookahead = c;
    return 0;
  }
  if (c != 0) word.push_back(static_cast<char>(c));
  reader_state.lookahead = read_next_char(in);
  return 0;
}

// The plain path, as the word scanner is described: every character through read_source_char and
// every block through read_block_rest_plain. next_word does the same faster.
int next_word_plain(std::string& word, InputStream& in) {
  int c = reader_state.lookahead;
  while (c > 0 && is_space(c)) c = read_source_char(in);
  if (c < 0) return -1;
  reader_state.statement_begun = true;
  word.clear();
  if (c == '{') {
    if (read_block_rest_plain(in) < 0) {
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
