#include "reader/directive_reader.h"

#include <cstring>

#include "conditions/condition.h"
#include "conditions/macro_table.h"
#include "language/char_classes.h"
#include "reader/byte_scan.h"
#include "reader/wide_scans.h"

using byte_scan::mask_of;

inline namespace DECLMINE_SCAN_VARIANT {

int read_source_char_called(InputStream& in) { return read_source_char(in); }

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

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
  text.data = directive_text;
  text.length = length;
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
#if DECLMINE_HANDS_OVER_TO_WIDE_SCANS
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

}  // namespace DECLMINE_SCAN_VARIANT

#if defined(DECLMINE_WIDE_BUILD)
int skip_directive_line_wide(InputStream& in) { return skip_directive_line(in); }
#endif
