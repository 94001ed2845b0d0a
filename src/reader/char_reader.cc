#include "reader/char_reader.h"

#include <cstring>

#include "conditions/condition.h"
#include "conditions/macro_table.h"
#include "reader/byte_scan.h"

// The fast paths below pass over runs of bytes that the layers would return one by one without
// change, counting the newlines among them as read_raw_char would. Each names the bytes it stops
// before. A carriage return never needs to be one of them: one that precedes a newline would be
// dropped, and it stands before that newline whether it is dropped or not, so neither the line
// count nor anything that follows changes.

using byte_scan::mask_of;
using byte_scan::scan_to_stop;

// The entry points of the wide build (see scan_variant.h), for the baseline build to call.
bool skip_comment_wide(InputStream& in);
bool skip_line_comment_wide(InputStream& in);
int skip_directive_line_wide(InputStream& in);
int read_block_rest_wide(InputStream& in);
int read_literal_wide(InputStream& in, int quote);

inline namespace DECLMINE_SCAN_VARIANT {

#if defined(DECLMINE_WIDE_SCANS_BUILT) && !defined(DECLMINE_WIDE_BUILD)
namespace {
bool processor_has_wide_scans() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}
bool wide_scans = processor_has_wide_scans();
}  // namespace

bool use_wide_scans(bool wanted) { return wide_scans = wanted && processor_has_wide_scans(); }
#elif !defined(DECLMINE_WIDE_BUILD)
bool use_wide_scans(bool) { return false; }
#endif

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

int read_source_char_called(InputStream& in) { return read_source_char(in); }

bool line_start_after_blank_run(const unsigned char* begin, const unsigned char* end, bool before) {
  end = byte_scan::blank_run_start(begin, end);
  return end > begin ? end[-1] == '\n' : before;
}

// Text-mode reading: a carriage return directly followed by a newline reads as that newline alone.
int read_carriage_return(InputStream& in) {
  if (in.pos == in.end && !refill_input(in)) return '\r';
  if (*in.pos != '\n') return '\r';
  ++in.pos;
  ++reader_state.current_line;
  return '\n';
}

// The comment ends at the first "*/" whose "*" is not the one that opened it. Backslashes mean
// nothing here, so only "/" needs a look.
bool skip_comment(InputStream& in) {
#if defined(DECLMINE_WIDE_SCANS_BUILT) && !defined(DECLMINE_WIDE_BUILD)
  if (wide_scans) return skip_comment_wide(in);
#endif
  int previous = ' ';
  for (;;) {
    if (in.pos == in.end && !refill_input(in)) return false;
    const unsigned char* begin = in.pos;
    int64_t lines = 0;
    const unsigned char* slash =
        scan_to_stop(begin, in.end, lines, [](auto q, size_t n) { return mask_of(q, n, '/'); });
    reader_state.current_line += lines;
    if (slash == in.end) {
      previous = in.end[-1];
      in.pos = in.end;
      continue;
    }
    if (slash > begin) previous = slash[-1];
    in.pos = slash + 1;
    if (previous == '*') return true;
    previous = '/';
  }
}

// The rest of a line comment: only the newline that ends it and backslashes, which take the
// character after them along, need a look.
bool skip_line_comment(InputStream& in) {
#if defined(DECLMINE_WIDE_SCANS_BUILT) && !defined(DECLMINE_WIDE_BUILD)
  if (wide_scans) return skip_line_comment_wide(in);
#endif
  for (;;) {
    if (in.pos == in.end && !refill_input(in)) return false;
    in.pos = byte_scan::find_stop(in.pos, in.end,
                                  [](auto q, size_t n) { return mask_of(q, n, '\n', '\\'); });
    if (in.pos == in.end) continue;
    if (*in.pos == '\n') return true;
    ++in.pos;
    read_raw_char(in);  // a backslash takes the next character with it, a newline too
  }
}

namespace {

// What a directive's name makes of it.
enum DirectiveKind {
  OTHER_DIRECTIVE,
  DIRECTIVE_IF,
  DIRECTIVE_IFDEF,
  DIRECTIVE_IFNDEF,
  DIRECTIVE_ELIF,
  DIRECTIVE_ELIFDEF,
  DIRECTIVE_ELIFNDEF,
  DIRECTIVE_ELSE,
  DIRECTIVE_ENDIF,
  DIRECTIVE_DEFINE,  // "define" and "undef" count only where conditionals are evaluated
  DIRECTIVE_UNDEF,
};

bool opens_conditional(DirectiveKind kind) {
  return kind == DIRECTIVE_IF || kind == DIRECTIVE_IFDEF || kind == DIRECTIVE_IFNDEF;
}

bool is_alternative(DirectiveKind kind) {
  return kind == DIRECTIVE_ELIF || kind == DIRECTIVE_ELIFDEF || kind == DIRECTIVE_ELIFNDEF ||
         kind == DIRECTIVE_ELSE;
}

bool is_name_char(int c) { return c >= 0 && char_classes.word[c]; }

// Reads the rest of the directive name that begins with `c`: the whole run of letters, digits and
// "_". Returns the character after it and sets `kind` from the whole name.
int read_directive_name(InputStream& in, int c, DirectiveKind& kind) {
  char name[10];
  size_t length = 0;
  for (; is_name_char(c); c = read_filtered_char(in)) {
    if (length < sizeof name) name[length] = static_cast<char>(c);
    ++length;
    // Letters, digits and "_" mean nothing to the layers below: the rest of the run in the
    // buffer is taken as it stands.
    for (; in.pos < in.end && char_classes.word[*in.pos]; ++in.pos) {
      if (length < sizeof name) name[length] = static_cast<char>(*in.pos);
      ++length;
    }
  }
  // Most directives are none of these: the length alone tells most of them apart.
  auto is = [&](const char* text) { return memcmp(name, text, length) == 0; };
  kind = OTHER_DIRECTIVE;
  switch (length) {
    case 2: if (is("if")) kind = DIRECTIVE_IF; break;
    case 4:
      if (is("elif")) kind = DIRECTIVE_ELIF;
      if (is("else")) kind = DIRECTIVE_ELSE;
      break;
    case 5:
      if (is("ifdef")) kind = DIRECTIVE_IFDEF;
      if (is("endif")) kind = DIRECTIVE_ENDIF;
      if (is("undef") && conditions_configured) kind = DIRECTIVE_UNDEF;
      break;
    case 6:
      if (is("ifndef")) kind = DIRECTIVE_IFNDEF;
      if (is("define") && conditions_configured) kind = DIRECTIVE_DEFINE;
      break;
    case 7: if (is("elifdef")) kind = DIRECTIVE_ELIFDEF; break;
    case 8: if (is("elifndef")) kind = DIRECTIVE_ELIFNDEF; break;
  }
  return c;
}

// Every conditional's name begins with "if", "el" or "en", and where conditionals are evaluated
// "define" and "undef" count too. False for a name that plainly is none of these, such as
// "include" or "error", which is then passed over with the rest of its line: the byte after `c`
// decides unless a backslash pair or a comment may stand between them.
bool may_name_conditional(const InputStream& in, int c) {
  bool macro_line = conditions_configured && (c == 'd' || c == 'u');
  if (c != 'i' && c != 'e' && !macro_line) return false;
  if (in.pos == in.end || *in.pos == '\\' || *in.pos == '/') return true;
  int next = *in.pos;
  switch (c) {
    case 'i': return next == 'f';
    case 'e': return next == 'l' || next == 'n';
    case 'd': return next == 'e';
    default: return next == 'n';
  }
}

bool is_blank_or_tab(int c) { return c == ' ' || c == '\t'; }

// Reads the blanks after a directive's "#" and, where it may name a conditional, the name, setting
// `kind` from it. Returns the character after what was read.
inline int read_directive_start(InputStream& in, DirectiveKind& kind) {
  int c = read_filtered_char(in);
  while (is_blank_or_tab(c)) c = read_filtered_char(in);
  kind = OTHER_DIRECTIVE;
  if (may_name_conditional(in, c)) c = read_directive_name(in, c, kind);
  return c;
}

// Reads from `c` to the newline that ends the directive line, and returns it (or EOF). Only a
// newline, a comment or a backslash pair can change what is read, so the bytes between them are
// passed in bulk.
int skip_rest_of_line(InputStream& in, int c) {
  while (c >= 0 && c != '\n') {
    in.pos = byte_scan::find_stop(in.pos, in.end,
                                  [](auto q, size_t n) { return mask_of(q, n, '\n', '/', '\\'); });
    c = read_filtered_char(in);
  }
  return c;
}

// The text of a directive line from `c` to the newline that ends it, comments and backslash pairs
// taken out: what the evaluation of a condition or a macro line reads. Returns the newline or EOF.
char directive_text[DIRECTIVE_TEXT_LIMIT];
int read_directive_text(InputStream& in, int c, DirectiveText& text) {
  size_t length = 0;
  text.too_long = false;
  for (; c >= 0 && c != '\n'; c = read_filtered_char(in)) {
    if (length == DIRECTIVE_TEXT_LIMIT) {
      text.too_long = true;
    } else {
      directive_text[length++] = static_cast<char>(c);
    }
  }
  text.text = std::string_view(directive_text, length);
  return c;
}

// The condition of an "#if" from `c`, the character after the name, when it is exactly "0" or
// "1" (blanks, tabs and comments around it aside): 0 or 1, else -1. Returns the character after
// what was read.
int read_fixed_condition(InputStream& in, int c, int& value) {
  value = -1;
  while (is_blank_or_tab(c)) c = read_filtered_char(in);
  if (c != '0' && c != '1') return c;
  int digit = c - '0';
  c = read_filtered_char(in);
  while (is_blank_or_tab(c)) c = read_filtered_char(in);
  if (c == '\n' || c < 0) value = digit;
  return c;
}

// Passes over the lines of conditional arms as if they were not there, up to the directive that
// ends them at their own level: the "#endif", or with `alternative_ends` also an alternative arm's
// directive. Comments and backslash pairs count as everywhere (an "#endif" inside a comment ends
// nothing) and newlines are counted, but quotes open no literal, and directive lines do nothing
// except that nested conditionals are counted so that the right directive ends them. Returns the
// character after the ending directive's name, with `kind` set from it, or EOF.
int pass_over_arms(InputStream& in, bool alternative_ends, DirectiveKind& kind) {
  // One line a turn, from its first character: a "#" after nothing but blanks and tabs begins a
  // directive line.
  for (int64_t nesting = 0;;) {
    int c = read_filtered_char(in);
    while (is_blank_or_tab(c)) c = read_filtered_char(in);
    kind = OTHER_DIRECTIVE;
    if (c == '#') c = read_directive_start(in, kind);
    if (nesting == 0 &&
        (kind == DIRECTIVE_ENDIF || (alternative_ends && is_alternative(kind)))) {
      return c;
    }
    if (kind == DIRECTIVE_ENDIF) --nesting;
    if (opens_conditional(kind)) ++nesting;
    c = skip_rest_of_line(in, c);
    if (c < 0) return EOF;
  }
}

bool is_remembered(int64_t conditional) { return conditional < REMEMBERED_CONDITIONALS; }

// The innermost open conditional. REQUIRES: one is open and remembered.
OpenConditional& innermost() { return ReaderState::conditionals[reader_state.open_conditionals - 1]; }

// Whether the line being read may not be compiled: some open conditional's arm is read with a
// condition the reader cannot evaluate, or an earlier arm of it was, or conditionals are nested
// past what is remembered.
bool may_not_be_compiled() {
  return reader_state.uncertain_conditionals > 0 ||
         reader_state.open_conditionals > REMEMBERED_CONDITIONALS;
}

void mark_uncertain(OpenConditional& conditional) {
  if (conditional.uncertain) return;
  conditional.uncertain = true;
  ++reader_state.uncertain_conditionals;
}

// The innermost conditional ends, at its "#endif" or where its remaining arms are passed over.
void close_conditional() {
  ReaderState& state = reader_state;
  if (is_remembered(state.open_conditionals - 1) && innermost().uncertain) {
    --state.uncertain_conditionals;
  }
  --state.open_conditionals;
}

// What the condition of a conditional directive, from `c` on, says of its arm, where conditionals
// are evaluated; reads up to the newline that ends the line, which it leaves in `c`.
Truth condition_of(InputStream& in, DirectiveKind kind, int& c) {
  DirectiveText text;
  c = read_directive_text(in, c, text);
  switch (kind) {
    case DIRECTIVE_IF:
    case DIRECTIVE_ELIF: return evaluate_condition(ConditionKind::EXPRESSION, text);
    case DIRECTIVE_IFDEF:
    case DIRECTIVE_ELIFDEF: return evaluate_condition(ConditionKind::DEFINED, text);
    case DIRECTIVE_IFNDEF:
    case DIRECTIVE_ELIFNDEF: return evaluate_condition(ConditionKind::NOT_DEFINED, text);
    default: return Truth::TRUE;  // "#else"
  }
}

int pass_to_next_arm(InputStream& in);

// The innermost conditional's arm begins, after its directive's line, which `c` ended: a true one
// is read and the later arms will be passed over; a false one is passed over; one whose condition
// has no value is read as any arm is where conditions are not evaluated, and what it defines may
// not be compiled.
int enter_arm(InputStream& in, Truth truth, int c) {
  if (truth == Truth::FALSE) return c < 0 ? EOF : pass_to_next_arm(in);
  if (!is_remembered(reader_state.open_conditionals - 1)) return c;
  if (truth == Truth::TRUE) innermost().arm_taken = true;
  if (truth == Truth::UNKNOWN && conditions_configured) mark_uncertain(innermost());
  return c;
}

// Passes over a false arm of the innermost conditional up to its next arm, which is entered (its
// condition decides in turn), or to its "#endif". Returns the newline that ends the line of the
// directive where reading goes on, or EOF.
int pass_to_next_arm(InputStream& in) {
  DirectiveKind ended_by;
  int c = pass_over_arms(in, true, ended_by);
  if (ended_by == DIRECTIVE_ENDIF) {
    c = skip_rest_of_line(in, c);
    close_conditional();
    return c;
  }
  if (ended_by == OTHER_DIRECTIVE) return EOF;
  if (!conditions_configured || !is_remembered(reader_state.open_conditionals - 1)) {
    // After an "#if 0" arm the next arm is read, whatever it says.
    return enter_arm(in, Truth::UNKNOWN, skip_rest_of_line(in, c));
  }
  Truth truth = condition_of(in, ended_by, c);
  return enter_arm(in, truth, c);
}

// A conditional directive whose name has been read, up to `c`, the character after it; returns
// the newline that ends its line (or, where arms are passed over, the line of the directive that
// ends them), or EOF.
//
// Where conditions are evaluated (-D, -U), each arm's condition decides whether it is read or
// passed over. Elsewhere an "#if 0" arm, text no compiler reads, is passed over up to the next
// arm, which is read, and after an "#if 1" arm the later arms are passed over. Either way, after
// an arm that left a brace block open or closed one, or began a statement that it did not end,
// the later arms are not read: that arm is the truth, and the remaining arms are passed over.
int read_conditional(InputStream& in, DirectiveKind kind, int c) {
  ReaderState& state = reader_state;
  if (opens_conditional(kind)) {
    bool remembered = is_remembered(state.open_conditionals);
    Truth truth = Truth::UNKNOWN;
    if (conditions_configured && remembered) {
      truth = condition_of(in, kind, c);
    } else {
      // Where conditions are not evaluated, and past the remembered depth, a conditional is read
      // as text, but for the arm of an "#if 0", and the later arms of an "#if 1" where remembered.
      int fixed = -1;
      if (kind == DIRECTIVE_IF) c = read_fixed_condition(in, c, fixed);
      c = skip_rest_of_line(in, c);
      if (fixed >= 0) truth = fixed ? Truth::TRUE : Truth::FALSE;
    }
    if (remembered) {
      ReaderState::conditionals[state.open_conditionals] = OpenConditional{
          state.brace_depth, state.statement, state.statement_begun, false, false};
    }
    ++state.open_conditionals;
    return enter_arm(in, truth, c);
  }
  if (state.open_conditionals == 0 || !is_remembered(state.open_conditionals - 1)) {
    // A stray "#else" or "#endif" changes nothing; past the remembered depth only "#endif" counts.
    c = skip_rest_of_line(in, c);
    if (kind == DIRECTIVE_ENDIF && state.open_conditionals > 0) close_conditional();
    return c;
  }
  if (kind == DIRECTIVE_ENDIF) {
    c = skip_rest_of_line(in, c);
    close_conditional();
    return c;
  }
  const OpenConditional& opened = innermost();
  bool new_statement_open =
      state.statement_begun && (state.statement != opened.statement || !opened.statement_begun);
  if (opened.arm_taken || state.brace_depth != opened.brace_depth || new_statement_open) {
    c = skip_rest_of_line(in, c);
    if (c < 0) return EOF;
    close_conditional();  // its "#endif" is passed over with the arms
    DirectiveKind ended_by;
    return skip_rest_of_line(in, pass_over_arms(in, false, ended_by));
  }
  if (!conditions_configured) return skip_rest_of_line(in, c);  // the arm is read as text
  Truth truth = condition_of(in, kind, c);
  return enter_arm(in, truth, c);
}

// A "#define" or "#undef" line, read where conditionals are evaluated.
int read_macro_line(InputStream& in, DirectiveKind kind, int c) {
  DirectiveText text;
  c = read_directive_text(in, c, text);
  apply_macro_line(kind == DIRECTIVE_DEFINE, text, may_not_be_compiled());
  return c;
}

}  // namespace

int skip_directive_line(InputStream& in) {
#if defined(DECLMINE_WIDE_SCANS_BUILT) && !defined(DECLMINE_WIDE_BUILD)
  if (wide_scans) return skip_directive_line_wide(in);
#endif
  DirectiveKind kind;
  int c = read_directive_start(in, kind);
  if (kind == DIRECTIVE_DEFINE || kind == DIRECTIVE_UNDEF) return read_macro_line(in, kind, c);
  if (kind != OTHER_DIRECTIVE) return read_conditional(in, kind, c);
  bool may_number = true;
  if (c == 'l') {
    c = read_filtered_char(in);
    may_number = (c == 'i');
    // The rest of "line" and the blanks behind it.
    while (may_number && c >= 0 && c != '\n' && !is_digit(c)) c = read_filtered_char(in);
  }
  if (may_number && is_digit(c)) {
    // At most nine digits count; a tenth stays the current character and is skipped below.
    int64_t number = 0;
    for (int digits = 0; digits < 9 && is_digit(c); ++digits) {
      number = number * 10 + (c - '0');
      c = read_filtered_char(in);
    }
    // The newline that ends the line brings the count to the number; if it has already been read,
    // it has already been counted.
    reader_state.current_line = (c == '\n') ? number : number - 1;
  }
  return skip_rest_of_line(in, c);
}

namespace {

// The quotes of the n-byte stretch at `p` that no backslash takes along: where a literal opened
// by `quote` may close. `carry` is escaped_bytes'.
[[gnu::always_inline]] inline uint64_t closing_quotes(const unsigned char* p, unsigned n,
                                                     int quote, uint64_t& carry) {
  uint64_t quotes = mask_of(p, n, static_cast<char>(quote));
  uint64_t backslashes = mask_of(p, n, '\\');
  if ((backslashes | carry) != 0) quotes &= ~byte_scan::escaped_bytes(backslashes, n, carry);
  return quotes;
}

}  // namespace

// Inside a literal "/" opens no comment, so only the closing quote and backslashes matter. Each
// stretch of 64 bytes is classed at once: the quotes that no backslash takes along are found from
// the masks (escaped_bytes), however many backslashes stand between, and whether the first byte
// of the next stretch is taken along is carried over to it. A backslash takes a carriage return
// and the newline after it together, but neither is a quote, so the bytes' rule is the same.
int read_literal(InputStream& in, int quote) {
#if defined(DECLMINE_WIDE_SCANS_BUILT) && !defined(DECLMINE_WIDE_BUILD)
  if (wide_scans) return read_literal_wide(in, quote);
#endif
  reader_state.open_quote = quote;
  uint64_t carry = 0;  // the byte at in.pos is taken along by a backslash before it
  for (;;) {
    if (in.pos == in.end && !refill_input(in)) return EOF;
    const unsigned char* p = in.pos;
    unsigned n = byte_scan::stretch_length(p, in.end);
    uint64_t quotes = closing_quotes(p, n, quote, carry);
    uint64_t newlines = byte_scan::newlines_of(p, n);
    if (quotes != 0) {
      unsigned at = byte_scan::first_bit(quotes);
      reader_state.current_line += byte_scan::count_bits(newlines & byte_scan::bits_below(at));
      in.pos = p + at + 1;
      reader_state.open_quote = 0;
      return '0';
    }
    reader_state.current_line += byte_scan::count_bits(newlines);
    in.pos = p + n;
  }
}

// The plain path, as the literal is described: one raw character at a time.
int read_literal_plain(InputStream& in, int quote) {
  reader_state.open_quote = quote;
  for (;;) {
    int c = read_raw_char(in);
    if (c < 0) return EOF;
    if (c == '\\') {
      read_raw_char(in);
    } else if (c == quote) {
      reader_state.open_quote = 0;
      return '0';
    }
  }
}

namespace {

// Adds the braces of `opens` and `closes`, masks of one stretch's bytes, to `depth`. Only a "}"
// can balance the block, and none can while there are fewer of them than the depth: then the
// counts are added at once; otherwise the braces are taken in order. Returns one past the "}"
// that brings the depth to 0, or 0 where none does.
unsigned count_braces(uint64_t opens, uint64_t closes, int64_t& depth) {
  int64_t close_count = byte_scan::count_bits(closes);
  if (close_count < depth) {
    depth += static_cast<int64_t>(byte_scan::count_bits(opens)) - close_count;
    return 0;
  }
  for (uint64_t braces = opens | closes; braces != 0; braces &= braces - 1) {
    unsigned brace = byte_scan::first_bit(braces);
    if ((opens >> brace) & 1) {
      ++depth;
    } else if (--depth == 0) {
      return brace + 1;
    }
  }
  return 0;
}

inline unsigned last_bit(uint64_t mask) {
  return 63 - static_cast<unsigned>(__builtin_clzll(mask));
}

// A block read ends, closed (0) or cut off (EOF): reading is outside any block again.
int end_block(int result) {
  reader_state.brace_depth = 0;
  return result;
}

// What the block walk is reading where a stretch ends: code, or a comment, a line comment or a
// literal that runs on into the next stretch.
enum class BlockMode { CODE, COMMENT, LINE_COMMENT, LITERAL };

}  // namespace

// The plain path: read_block_rest does the same in bulk, and tests and the fuzzer compare the two.
int read_block_rest_plain(InputStream& in) {
  reader_state.brace_depth = 1;
  for (;;) {
    int c = read_source_char(in);
    if (c < 0) return end_block(EOF);
    if (c == '{') {
      ++reader_state.brace_depth;
    } else if (c == '}' && --reader_state.brace_depth == 0) {
      return end_block(0);
    }
  }
}

// The rest of a brace block, read in bulk, 64 bytes at a time. The word scanner looks only at the
// braces of a block, so each stretch is classed from its masks: the bytes that backslashes take
// along (escaped_bytes, with the two of a carriage return and a newline), then the comments, line
// comments and literals, each reaching from its opener to its closer, found among the masks
// without a look at the bytes between. What the walk is reading where a stretch ends is carried
// into the next one, across buffers too. The braces of the code that remains are counted at once
// (count_braces). Only a directive line (a "#" at a line start) and a "/" whose next byte is not
// yet in the buffer go through read_source_char.
//
// Every newline counts, inside comments and literals as well, so each stretch's newlines are
// counted once. The line-start flag is only needed at a "#" and where the walk leaves a stretch:
// it is set by the last byte before that read_source_char would return and that is no blank or
// tab, where that is a newline. Comments and the pairs a backslash makes return nothing, a
// literal returns "0", so the flag before them stays through the first and the second clears it.
int read_block_rest(InputStream& in) {
#if defined(DECLMINE_WIDE_SCANS_BUILT) && !defined(DECLMINE_WIDE_BUILD)
  if (wide_scans) return read_block_rest_wide(in);
#endif
  using namespace byte_scan;
  // The depth is kept here and handed to the reader state where a directive may need it.
  int64_t depth = 1;
  bool line_start = reader_state.at_line_start;  // the flag where the stretch at in.pos begins
  BlockMode mode = BlockMode::CODE;
  unsigned char quote = 0;    // of the literal being read
  unsigned first_closer = 0;  // in a comment: where the first "/" that may close it can stand
  uint64_t escape_carry = 0;  // the first byte of the next stretch is taken along by a backslash
  uint64_t return_carry = 0;  // it is a newline that a carriage return taken along takes with it
  uint64_t star_carry = 0;    // in a comment: a "/" first in the next stretch closes it
  for (;;) {
    if (in.pos == in.end) {
      // Where a buffer ends, the reader state is what reading one character at a time has left.
      reader_state.at_line_start = line_start;
      reader_state.open_quote = mode == BlockMode::LITERAL ? quote : 0;
      if (!refill_input(in)) {
        reader_state.at_line_start = false;  // as read_source_char leaves it at EOF
        return end_block(EOF);
      }
    }
    if (mode == BlockMode::COMMENT || mode == BlockMode::LITERAL) {
      // The whole stretches that a comment or a literal runs through: only a "/" after a "*" may
      // close the first, only a quote that no backslash takes along the second (and a newline a
      // carriage return takes along stands in it).
      const unsigned char* p = in.pos;
      int64_t lines = 0;
      // Where it closes, the walk goes on in code right after it, escaping nothing, with the
      // line-start flag as before a comment and clear after a literal.
      for (; in.end - p >= 64; p += 64) {
        uint64_t closers = 0;
        if (mode == BlockMode::COMMENT) {
          uint64_t slashes = mask_of(p, 64, '/');
          if (slashes != 0) {
            closers =
                slashes & ((mask_of(p, 64, '*') << 1) | star_carry) & ~bits_below(first_closer);
          }
          if (closers == 0) {
            star_carry = first_closer <= 64 && p[63] == '*';
            first_closer = first_closer > 64 ? first_closer - 64 : 0;
          }
        } else {
          closers = closing_quotes(p, 64, quote, escape_carry);
          return_carry = 0;
          if (closers != 0) line_start = false;
        }
        uint64_t newlines = newlines_of(p, 64);
        if (closers != 0) {
          unsigned past = first_bit(closers) + 1;
          lines += count_bits(newlines & bits_below(past));
          p += past;
          mode = BlockMode::CODE;
          escape_carry = return_carry = star_carry = 0;
          break;
        }
        lines += count_bits(newlines);
      }
      if (p > in.pos) {
        reader_state.current_line += lines;
        in.pos = p;
        continue;
      }
    }

    const unsigned char* base = in.pos;
    unsigned n = stretch_length(base, in.end);
    Stretch stretch(base, n);
    if (mode == BlockMode::CODE && (escape_carry | return_carry) == 0) {
      // Most stretches of a body hold no comment, literal, backslash or "#": there only the
      // braces and the newlines count, and the last byte sets the line-start flag.
      int64_t lines = 0;
      while (n == 64 && !stretch.has_any<SLASH, BACKSLASH, DOUBLE_QUOTE, SINGLE_QUOTE, HASH>()) {
        unsigned end_at = 0;
        if (stretch.has_any<OPEN_BRACE, CLOSE_BRACE>()) {
          end_at = count_braces(stretch.of<OPEN_BRACE>(), stretch.of<CLOSE_BRACE>(), depth);
        }
        if (end_at != 0) {
          reader_state.current_line +=
              lines + count_bits(stretch.of<NEWLINE>() & bits_below(end_at));
          reader_state.at_line_start = false;
          reader_state.open_quote = 0;
          in.pos = base + end_at;
          return end_block(0);
        }
        lines += count_bits(stretch.of<NEWLINE>());
        base += 64;
        n = stretch_length(base, in.end);
        if (n == 0) break;
        stretch = Stretch(base, n);
      }
      if (base > in.pos) {
        reader_state.current_line += lines;
        line_start = line_start_after_bytes(in.pos, base, line_start);
        in.pos = base;
        if (n == 0) continue;
      }
    }

    uint64_t newlines = stretch.of<NEWLINE>();
    uint64_t backslashes = stretch.of<BACKSLASH>();
    uint64_t escaped = 0;  // the bytes backslashes take along
    if ((backslashes | escape_carry | return_carry) != 0) {
      escaped = escaped_bytes(backslashes, n, escape_carry);
      uint64_t taken_newlines = return_carry & newlines;
      return_carry = 0;
      if (escaped != 0) {
        uint64_t escaped_returns = escaped & stretch.mask('\r');
        taken_newlines |= (escaped_returns << 1) & newlines;
        return_carry = (escaped_returns >> (n - 1)) & 1;
      }
      escaped |= taken_newlines;
    }
    uint64_t unescaped_newlines = newlines & ~escaped;
    uint64_t comments = 0;  // the bytes of comments and line comments, which return nothing
    uint64_t literals = 0;  // those of literals, quotes and all
    uint64_t blanks = 0;  // blanks and tabs, taken where the byte before a "#" does not decide
    bool blanks_known = false;
    // The line-start flag before byte `at` of the stretch, which stands in code: most often the
    // byte before it decides.
    auto line_start_before = [&](unsigned at) {
      if (at == 0) return line_start;
      uint64_t last = uint64_t{1} << (at - 1);
      if ((last & literals) != 0) return false;
      if ((last & (comments | backslashes | escaped)) == 0 && base[at - 1] != ' ' &&
          base[at - 1] != '\t') {
        return base[at - 1] == '\n';
      }
      if (!blanks_known) {
        blanks = stretch.mask(' ', '\t');
        blanks_known = true;
      }
      uint64_t code = ~(comments | literals);
      uint64_t returned =
          ((~blanks & code & ~(backslashes | escaped)) | literals) & bits_below(at);
      if (returned == 0) return line_start;
      return ((unescaped_newlines & code) >> last_bit(returned) & 1) != 0;
    };
    auto quotes_of = [&](unsigned char q) {
      return (q == '"' ? stretch.of<DOUBLE_QUOTE>() : stretch.of<SINGLE_QUOTE>()) & ~escaped;
    };
    // A comment closes at a "/" after a "*" (which no backslash takes along).
    auto comment_closers = [&] { return stretch.of<SLASH>() & (stretch.mask('*') << 1); };

    // Each comment or literal reaches from its opener up to its closer, the first candidate after
    // it, or to the end of the stretch where there is none: the bits up to a candidate's lowest
    // are those of x ^ (x - 1), all of them for none. A line comment stops before its newline.
    uint64_t open = ~uint64_t{0};  // the bits past the last closer, where the walk goes on
    if (mode != BlockMode::CODE) {
      uint64_t closers, region;
      if (mode == BlockMode::LITERAL) {
        closers = quotes_of(quote);
        region = literals = closers ^ (closers - 1);
      } else if (mode == BlockMode::COMMENT) {
        closers =
            (comment_closers() | (stretch.of<SLASH>() & star_carry)) & ~bits_below(first_closer);
        region = comments = closers ^ (closers - 1);
      } else {
        closers = unescaped_newlines;
        region = comments = (closers & -closers) - 1;
      }
      open = ~region;
      if (closers != 0) mode = BlockMode::CODE;
    }
    unsigned stop = n;  // where the walk leaves the stretch
    uint64_t openers = 0;
    if (mode == BlockMode::CODE) {
      openers = stretch.of_any<DOUBLE_QUOTE, SINGLE_QUOTE, SLASH, HASH>() & ~escaped & open;
    }
    while (openers != 0) {
      uint64_t opener = openers & -openers;
      uint64_t from = -opener;  // the opener and every bit after it
      unsigned at = first_bit(opener);
      unsigned char c = base[at];
      uint64_t closers, region;
      if (c == '#') {
        if (line_start_before(at)) {
          stop = at;
          break;
        }
        openers ^= opener;
        continue;
      }
      if (c == '/') {
        // The byte after the stretch's last one is looked at in the buffer; where it has not been
        // read yet, the walk leaves the stretch there.
        int next;
        if (at + 1 < n) {
          next = base[at + 1];
        } else if (base + n < in.end) {
          next = base[n];
        } else {
          stop = at;
          break;
        }
        if (next == '*') {
          closers = comment_closers() & (from << 3);  // the "*" that opens it closes nothing
          region = (closers ^ (closers - 1)) & from;
          comments |= region;
          mode = BlockMode::COMMENT;
          first_closer = at + 3;
        } else if (next == '/') {
          closers = unescaped_newlines & from;
          region = ((closers & -closers) - 1) & from;
          comments |= region;
          mode = BlockMode::LINE_COMMENT;
        } else {
          openers ^= opener;  // a division
          continue;
        }
      } else {
        quote = c;
        closers = quotes_of(quote) & (from << 1);
        region = (closers ^ (closers - 1)) & from;
        literals |= region;
        mode = BlockMode::LITERAL;
      }
      if (closers == 0) break;
      mode = BlockMode::CODE;
      openers &= ~(closers ^ (closers - 1));
    }

    unsigned end_at = 0;
    if (stretch.has_any<OPEN_BRACE, CLOSE_BRACE>()) {
      uint64_t code = ~(comments | literals | escaped) & bits_below(stop);
      end_at =
          count_braces(stretch.of<OPEN_BRACE>() & code, stretch.of<CLOSE_BRACE>() & code, depth);
    }
    if (end_at != 0) {
      reader_state.current_line += count_bits(newlines & bits_below(end_at));
      reader_state.at_line_start = false;
      reader_state.open_quote = 0;
      in.pos = base + end_at;
      return end_block(0);
    }
    reader_state.current_line += count_bits(newlines & bits_below(stop));
    line_start = line_start_before(stop);
    in.pos = base + stop;
    if (stop == n) {
      if (mode == BlockMode::COMMENT) {
        // A "*" that ends the stretch may close the comment with the next one's first byte,
        // unless it is the one that opened it. Backslashes mean nothing in a comment, and the "/"
        // that ends it stands after no backslash, so nothing they take along is carried past it.
        star_carry = n >= first_closer && base[n - 1] == '*';
        first_closer = first_closer > n ? first_closer - n : 0;
        escape_carry = return_carry = 0;
      } else {
        star_carry = 0;
      }
      continue;
    }

    // A directive line, or a "/" at the end of the buffer: read_source_char reads on from there,
    // where nothing is taken along and the walk is in code.
    reader_state.at_line_start = line_start;
    reader_state.open_quote = 0;
    reader_state.brace_depth = depth;  // a directive line may be read: its conditional asks
    escape_carry = return_carry = star_carry = 0;
    int c = read_source_char(in);
    if (c < 0) return end_block(EOF);
    line_start = reader_state.at_line_start;
    if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return end_block(0);
    }
  }
}

}  // namespace DECLMINE_SCAN_VARIANT

#if defined(DECLMINE_WIDE_BUILD)
bool skip_comment_wide(InputStream& in) { return skip_comment(in); }
bool skip_line_comment_wide(InputStream& in) { return skip_line_comment(in); }
int skip_directive_line_wide(InputStream& in) { return skip_directive_line(in); }
int read_block_rest_wide(InputStream& in) { return read_block_rest(in); }
int read_literal_wide(InputStream& in, int quote) { return read_literal(in, quote); }
#endif
