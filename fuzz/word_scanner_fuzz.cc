// Checks the word scanner's fast path against its plain path, one character at a time: every word,
// end of input, and the reader's whole state after each word must be the same. The tracked
// reading of the conversion must give the same words, each recorded where it begins.
//
// Input layout: byte 0 chooses the buffer size (small sizes put buffer boundaries everywhere) and
// byte 1 which build of the bulk scans reads blocks (bit 0), how often a new statement begins
// (bits 1 to 3) and whether conditionals are evaluated (bit 4); the rest is the text.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "reader/char_reader.h"
#include "reader/word_scanner.h"

namespace {

struct Step {
  int result;
  std::string word;
  ReaderState state;
};

template <typename ReadWord>
std::vector<Step> read_with(const uint8_t* data, size_t size, size_t capacity, unsigned every,
                            ReadWord read_word) {
  FuzzInput input(data, size, capacity);
  macro_table.start_input();
  std::vector<Step> steps;
  std::string word;
  for (unsigned n = 0;; ++n) {
    if (n % every == 0) begin_statement();
    int result = read_word(word, input.in);
    steps.push_back(Step{result, result == 0 ? word : std::string(), reader_state});
    if (result < 0) break;
  }
  return steps;
}

bool same(const ReaderState& a, const ReaderState& b) {
  return a.current_line == b.current_line && a.at_line_start == b.at_line_start &&
         a.open_quote == b.open_quote && a.lookahead == b.lookahead &&
         a.brace_depth == b.brace_depth && a.open_conditionals == b.open_conditionals &&
         a.uncertain_conditionals == b.uncertain_conditionals &&
         a.statement_begun == b.statement_begun;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t capacity = buffer_capacity(data[0]);
  use_wide_scans(data[1] & 1);
  configure_conditions(data[1] & 16);
  unsigned every = 1 + (data[1] >> 1) % 8;
  data += 2;
  size -= 2;
  std::vector<Step> fast = read_with(data, size, capacity, every, next_word);
  std::vector<Step> plain = read_with(data, size, capacity, every, next_word_plain);
  if (fast.size() != plain.size()) abort();
  for (size_t i = 0; i < fast.size(); ++i) {
    if (fast[i].result != plain[i].result || fast[i].word != plain[i].word) abort();
    // After end of input nothing more is read, so the state there may differ only in what a
    // later read would not look at.
    if (fast[i].result == 0 && !same(fast[i].state, plain[i].state)) abort();
  }

  // The tracked reading reads later (the character after a word, the rest of a block) but the
  // same words, each recorded where its first character stands, and ends at the same line.
  std::vector<int64_t> begins;
  std::vector<Step> tracked =
      read_with(data, size, capacity, every, [&begins](std::string& text, InputStream& in) {
        Word word;
        int result = next_word_tracked(word, in);
        if (result == 0) text.assign(word.data(), word.size());
        begins.push_back(word.begin);
        return result;
      });
  // A block cut off by the end of input is handed out before its rest is read: the tracked reading
  // has one "{}" more there.
  if (tracked.size() == plain.size() + 1 && tracked[tracked.size() - 2].word == "{}") {
    tracked.erase(tracked.end() - 2);
    begins.erase(begins.end() - 2);
  }
  if (tracked.size() != plain.size()) abort();
  for (size_t i = 0; i < tracked.size(); ++i) {
    if (tracked[i].result != plain[i].result || tracked[i].word != plain[i].word) abort();
    if (tracked[i].result < 0 || tracked[i].word.empty()) continue;
    int64_t at = begins[i];
    if (at < 0 || static_cast<size_t>(at) >= size) abort();
    char first = tracked[i].word[0];
    // A word that a literal begins stands where the literal's "0" is read: at its closing quote.
    bool literal = first == '0' && (data[at] == '"' || data[at] == '\'');
    if (!literal && data[at] != static_cast<uint8_t>(first)) abort();
  }
  if (tracked.back().state.current_line != plain.back().state.current_line) abort();
  return 0;
}
