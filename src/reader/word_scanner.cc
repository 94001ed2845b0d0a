#include "reader/word_scanner.h"

#include "reader/char_reader.h"

namespace {

bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool is_word_char(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Reads on to the "}" that closes a block whose "{" has been read. Returns 0, or EOF.
int skip_block(InputStream& in) {
  int64_t depth = 1;
  for (;;) {
    skip_plain_text(in);
    int c = read_source_char(in);
    if (c < 0) return c;
    if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return 0;
    }
  }
}

}  // namespace

int next_word(std::string& word, InputStream& in) {
  int c = reader_state.lookahead;
  while (c > 0 && is_space(c)) c = read_source_char(in);
  if (c < 0) return -1;
  word.clear();
  if (c == '{') {
    if (skip_block(in) < 0) {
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
