#include "reader/word_scanner.h"

#include <string>
#include <utility>

#include "language/char_classes.h"
#include "reader/block_reader.h"
#include "reader/byte_scan.h"
#include "reader/char_reader.h"
#include "reader/directive_reader.h"

namespace {

// read_source_char's fast path, for the word scanner: a byte that no layer changes (anything but a
// backslash, "/", "#", a quote or a carriage return) is taken straight from the buffer, counted as
// read_raw_char counts it and setting the line-start flag as read_source_char sets it. Any other
// byte, and the end of the buffer, go through read_source_char. Called only where the character
// read last was no blank or tab (the last of a word or a block, or one that a run of blanks ended
// before), so that a newline alone sets the flag.
inline int read_next_char(InputStream& in) {
  if (in.pos < in.end && char_classes.plain[*in.pos]) {
    int c = *in.pos++;
    bool newline = (c == '\n');
    reader_state.current_line += newline;
    reader_state.at_line_start = newline;
    return c;
  }
  return read_source_char_called(in);
}

// Fast paths of the word scanner over the bytes ahead in the buffer. Letters, digits, "_" and
// whitespace other than carriage return mean nothing to any layer of the reader: read_source_char
// would return each of them as it stands. So runs of them can be taken straight from the buffer,
// keeping the line count and the line-start flag as those reads would.

// Appends the letters, digits and "_" directly ahead to `word`.
inline void take_word_run(InputStream& in, std::string& word) {
  const unsigned char* p = byte_scan::word_run_end(in.pos, in.end);
  if (p == in.pos) return;
  word.append(reinterpret_cast<const char*>(in.pos), static_cast<size_t>(p - in.pos));
  reader_state.at_line_start = false;
  in.pos = p;
}

// The end of the whitespace other than carriage return from `p` on, no further than `end`, adding
// its newlines to `lines`.
inline const unsigned char* blank_run_end(const unsigned char* p, const unsigned char* end,
                                          int64_t& lines) {
  for (; p < end && char_classes.blank[*p]; ++p) lines += (*p == '\n');
  return p;
}

// Passes over the whitespace other than carriage return directly ahead.
inline void skip_blank_run(InputStream& in) {
  int64_t lines = 0;
  const unsigned char* p = blank_run_end(in.pos, in.end, lines);
  if (p == in.pos) return;
  reader_state.current_line += lines;
  reader_state.at_line_start = line_start_after_bytes(in.pos, p, reader_state.at_line_start);
  in.pos = p;
}

bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool is_word_char(int c) { return c > 0 && char_classes.word[c]; }

// The text of the block's word, which is not read in place (nor are single characters').
constexpr const char* BLOCK_TEXT = "{}";

}  // namespace

void Word::swap(Word& other) {
  bool mine = text_ == storage.data();
  bool theirs = other.text_ == other.storage.data();
  storage.swap(other.storage);
  std::swap(text_, other.text_);
  std::swap(length_, other.length_);
  std::swap(begin, other.begin);
  // A text in a storage moves with it, and short texts live inside the string itself.
  if (mine) other.use_storage();
  if (theirs) use_storage();
}

namespace {

// Where the word whose first character `c` read_source_char has just returned ends, when it can be
// read in place: the word stands in the buffer as it is (its first character is the byte just
// behind the reading position, which a refill keeps in front of the new block), and it ends within
// the buffer at a byte that no layer of the reader changes. Null otherwise.
inline const unsigned char* in_place_word_end(const InputStream& in, int c) {
  if (in.pos[-1] != c) return nullptr;
  const unsigned char* p = byte_scan::word_run_end(in.pos, in.end);
  return p < in.end && char_classes.plain[*p] ? p : nullptr;
}

// The rarer words, out of the common path: a block, and a word that is pieced together character
// by character from `c` on.
[[gnu::noinline]] int read_block_word(Word& word, InputStream& in) {
  if (read_block_rest(in) < 0) {
    reader_state.lookahead = EOF;
    return -1;
  }
  word.refer_to(BLOCK_TEXT, 2);
  reader_state.lookahead = read_next_char(in);
  return 0;
}

[[gnu::noinline]] int piece_word_together(Word& word, InputStream& in, int c) {
  std::string& text = word.storage;
  text.clear();
  do {
    text.push_back(static_cast<char>(c));
    take_word_run(in, text);
    c = read_next_char(in);
  } while (is_word_char(c));
  word.use_storage();
  reader_state.lookahead = c;
  return 0;
}

// The blanks from the look-ahead `c` on; returns the first character after them.
[[gnu::noinline]] int skip_blanks(InputStream& in, int c) {
  while (c > 0 && is_space(c)) {
    skip_blank_run(in);
    c = read_next_char(in);
  }
  return c;
}

}  // namespace

// The word scanner's fast path. Blanks are passed over straight from the buffer, and so is the
// character after a word wherever no layer of the reader would change it (a byte that is
// char_classes.plain). A word is read in place where in_place_word_end allows: then the bytes that
// read_source_char would return are the buffer's, one for one. Any other word is pieced together
// character by character. next_word_plain reads the
// same one character at a time; tests and a fuzz target compare the two.
int next_word_in_place(Word& word, InputStream& in) {
  ReaderState& state = reader_state;
  int c = state.lookahead;
  if (c > 0 && is_space(c)) {
    // Most often the blanks and the word's first character all stand in the buffer as they are.
    int64_t lines = 0;
    const unsigned char* p = blank_run_end(in.pos, in.end, lines);
    if (p < in.end && char_classes.plain[*p]) {
      state.current_line += lines;
      state.at_line_start = false;  // the character is no blank, so no newline
      c = *p;
      in.pos = p + 1;
    } else {
      state.current_line += lines;
      state.at_line_start = line_start_after_bytes(in.pos, p, state.at_line_start);
      in.pos = p;
      c = skip_blanks(in, read_source_char_called(in));
    }
  }
  if (c < 0) return -1;
  // A word of the current statement is read: a conditional opened from here on remembers it.
  state.statement_begun = true;
  if (c == '{') return read_block_word(word, in);
  if (!is_word_char(c)) {
    word.refer_to(&single_characters.at[c], c != 0);
    state.lookahead = read_next_char(in);
    return 0;
  }
  // The character that read_source_char returned last was a word character, not a newline, so
  // the line-start flag is already clear.
  if (const unsigned char* p = in_place_word_end(in, c)) {
    const unsigned char* first = in.pos - 1;
    word.refer_to(reinterpret_cast<const char*>(first), static_cast<size_t>(p - first));
    int next = *p;
    in.pos = p + 1;
    if (next == '\n') {
      ++state.current_line;
      state.at_line_start = true;
    }
    state.lookahead = next;
    return 0;
  }
  return piece_word_together(word, in, c);
}

int next_word(std::string& word, InputStream& in) {
  Word read;
  if (next_word_in_place(read, in) < 0) return -1;
  word.assign(read.data(), read.size());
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

namespace {

// What the tracked reading keeps in the look-ahead instead of a character.
constexpr int LOOKAHEAD_UNREAD = 0x100;  // the character after the last word is still to be read
constexpr int LOOKAHEAD_BLOCK = 0x101;   // so is the rest of the block that was the last word

}  // namespace

int next_word_tracked(Word& word, InputStream& in) {
  ReaderState& state = reader_state;
  int c = state.lookahead;
  int64_t at = state.lookahead_at;
  auto read = [&] {
    c = read_source_char(in);
    at = offset_of(in, in.pos) - 1;
    // A "/" is read with the character after it, which is given back: where that was a carriage
    // return and a newline, read as one, the newline alone is, and the carriage return stands
    // between.
    if (c == '/' && in.pos < in.end && *in.pos == '\n' && in.pos > in.buffer && in.pos[-1] == '\r') {
      --at;
    }
  };
  // The same where the character read last was no blank or tab: a byte that no layer changes is
  // taken straight from the buffer, as read_next_char takes it.
  auto read_next = [&] {
    if (in.pos < in.end && char_classes.plain[*in.pos]) {
      at = offset_of(in, in.pos);
      c = read_next_char(in);
    } else {
      read();
    }
  };
  if (c == LOOKAHEAD_BLOCK) {
    // The rest of the block, and the character after it, read as they would have been with the
    // "{": in the statement that the block is a word of.
    uint64_t statement = state.statement;
    bool begun = state.statement_begun;
    state.statement = state.block_statement;
    state.statement_begun = state.block_statement_begun;
    bool closed = read_block_rest(in) >= 0;
    if (closed) read_next();
    state.statement = statement;
    state.statement_begun = begun;
    if (!closed) {
      state.lookahead = EOF;
      return -1;
    }
  } else if (c == LOOKAHEAD_UNREAD) {
    read_next();
  }
  while (c > 0 && is_space(c)) {
    skip_blank_run(in);  // the blanks that stand in the buffer as they are
    // A byte after them that stands as it is ends them: it is no blank, so no newline either.
    if (in.pos < in.end && char_classes.plain[*in.pos]) {
      at = offset_of(in, in.pos);
      c = *in.pos++;
      state.at_line_start = false;
    } else {
      read();
    }
  }
  if (c < 0) {
    state.lookahead = EOF;
    return -1;
  }
  state.statement_begun = true;
  word.begin = at;
  if (c == '{') {
    word.refer_to(BLOCK_TEXT, 2);
    state.lookahead = LOOKAHEAD_BLOCK;
    state.block_statement = state.statement;
    state.block_statement_begun = state.statement_begun;
    return 0;
  }
  if (!is_word_char(c)) {
    word.refer_to(&single_characters.at[c], c != 0);
    state.lookahead = LOOKAHEAD_UNREAD;
    return 0;
  }
  // Most often the word is read in place, as next_word_in_place reads it; the byte after it is
  // one no layer changes, so reading it cannot refill the buffer under the word.
  if (const unsigned char* p = in_place_word_end(in, c)) {
    const unsigned char* first = in.pos - 1;
    word.refer_to(reinterpret_cast<const char*>(first), static_cast<size_t>(p - first));
    in.pos = p;
    read_next();
    state.lookahead = c;
    state.lookahead_at = at;
    return 0;
  }
  std::string& text = word.storage;
  text.clear();
  do {
    text.push_back(static_cast<char>(c));
    take_word_run(in, text);  // the letters and digits that stand in the buffer as they are
    read();
  } while (is_word_char(c));
  word.use_storage();
  state.lookahead = c;
  state.lookahead_at = at;
  return 0;
}

int skip_statement(Word& word, InputStream& in) {
  for (;;) {
    if (next_word_in_place(word, in) < 0) return -1;
    if (word.first() == ';' || word.first() == '{') return 0;
  }
}

int skip_statement(std::string& word, InputStream& in) {
  Word read;
  if (skip_statement(read, in) < 0) return -1;
  word.assign(read.data(), read.size());
  return 0;
}
