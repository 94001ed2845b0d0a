#include "convert/source_walker.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "language/c_words.h"
#include "language/char_classes.h"
#include "reader/byte_scan.h"

// The walk's reading of bytes: comments, literals, line splices and directive lines taken out,
// names and marks handed to the token walk, and the fast walk of bodies.

namespace {

// The bytes of the `n` at `q` where a body's fast walk stops: those of calls, statements and
// blocks, a ":" that may end a value (`c ? outc : putc`), and those that may begin a comment, a
// literal, a line splice or a directive line ("#", which begins one where only blanks stand
// before it on its line).
uint64_t body_stops(const unsigned char* q, unsigned n) {
  return byte_scan::mask_of(q, n, '(', ')', '{', '}', ';', ',', ':', '/', '"', '\'', '\\', '#');
}

bool is_blank_byte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Where the blanks and newlines right before `at` begin, in the piece from `data`.
const char* blanks_before(const char* data, const char* at) {
  while (at > data && (is_blank_byte(at[-1]) || at[-1] == '\n')) --at;
  return at;
}

// Whether only blanks and tabs stand between the last newline and `end`, as the reader has it: a
// carriage return that no newline follows, a vertical tab or a form feed is whitespace but ends
// the line's start, so a "#" after it begins no directive line. Before `begin`, `before` tells.
bool line_start_after(const char* begin, const char* end, bool before) {
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
  return end == begin ? before : end[-1] == '\n';
}

// The first byte from `p` on that is no blank (a space, a tab, a newline, a vertical tab, a form
// feed or a carriage return), 16 bytes at a time.
const char* skip_blanks(const char* p, const char* end) {
#if defined(__SSE2__)
  while (end - p >= 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Tab to carriage return are the codes 9 to 13.
    __m128i controls = _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(bytes, _mm_set1_epi8(9)), _mm_set1_epi8(4)),
                                      _mm_setzero_si128());
    unsigned blanks = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(controls, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')))));
    unsigned others = ~blanks & 0xffffu;
    if (others != 0) return p + __builtin_ctz(others);
    p += 16;
  }
#endif
  while (p < end && is_whitespace(*p)) ++p;
  return p;
}

}  // namespace

void SourceWalker::feed(const char* data, size_t size, int64_t offset) {
  code_floor_ = data;
  const char* p = data;
  const char* end = data + size;
  auto at = [&](const char* q) { return offset + (q - data); };
  if (slash_pending_ && p < end) {
    slash_pending_ = false;
    if (*p == '*') {
      comment_opens(slash_at_);
      mode_ = Mode::BLOCK_COMMENT;
      star_ = false;
      ++p;
    } else if (*p == '/') {
      comment_opens(slash_at_);
      mode_ = Mode::LINE_COMMENT;
      escape_ = false;
      ++p;
    } else {
      line_start_ = false;
      token(WalkToken::MARK, '/', {}, slash_at_, slash_at_ + 1);
    }
  }
  // A backslash that ended the last piece takes the first byte of this one with it, and a
  // carriage return the newline after it.
  first_byte_taken_ = false;
  if (backslash_pending_ && p < end) {
    backslash_pending_ = false;
    first_byte_taken_ = true;
    backslash_return_pending_ = *p++ == '\r';
  }
  if (backslash_return_pending_ && p < end) {
    backslash_return_pending_ = false;
    if (*p == '\n') ++p;
  }
  while (p < end) {
    // Most of a body is read by its fast walk, which stops where the tokens matter.
    if (mode_ == Mode::CODE && !contexts_.empty() && contexts_.back() == Context::BODY && !collecting_ &&
        !dead_ && name_.empty() && held_count_ == 0) {
      p = fast_body(p, end, data, offset);
      // The tokens that follow go on from the bytes the fast walk passed: a name among them may
      // stand for a value after the last of those, as it would in the fast walk.
      value_mark_ = last_byte_before(data, p);
      if (p == end) break;
    }
    switch (mode_) {
      case Mode::CODE: {
        char c = *p;
        if (is_word_char(c)) {
          if (name_.empty()) {
            name_begin_ = at(p);
            line_start_ = false;
          }
          const char* q = p;
          while (q < end && is_word_char(*q)) ++q;
          if (name_.empty() && q < end) {  // the whole name in this piece: no copy of it
            std::string_view name(p, static_cast<size_t>(q - p));
            token(name[0] >= '0' && name[0] <= '9' ? WalkToken::NUMBER : WalkToken::NAME, 0, name, name_begin_,
                  name_begin_ + static_cast<int64_t>(name.size()));
            p = q;
            break;
          }
          name_.append(p, static_cast<size_t>(q - p));
          p = q;
          if (p < end) end_name();
          break;
        }
        if (!name_.empty()) end_name();
        switch (c) {
          case '\n':
          case ' ':
          case '\t':
          case '\v':
          case '\f':
          case '\r': {
            const char* from = p;
            p = skip_blanks(p, end);  // a run of them at once
            line_start_ = line_start_after(from, p, line_start_);
            if (held_count_ == 1 && memchr(from, '\n', static_cast<size_t>(p - from)) != nullptr) {
              newline_after_first_held_ = true;
            }
            if (lead_ >= 0) {
              newlines_after_lead_ += static_cast<int>(std::count(from, p, '\n'));
              if (newlines_after_lead_ > 1) lead_ = -1;  // a blank line parts them
            }
            break;
          }
          case '/':
            if (p + 1 == end) {
              slash_pending_ = true;
              slash_at_ = at(p);
              ++p;
            } else if (p[1] == '*') {
              comment_opens(at(p));
              mode_ = Mode::BLOCK_COMMENT;
              star_ = false;
              p += 2;
            } else if (p[1] == '/') {
              comment_opens(at(p));
              mode_ = Mode::LINE_COMMENT;
              escape_ = false;
              p += 2;
            } else {
              line_start_ = false;
              token(WalkToken::MARK, '/', {}, at(p), at(p) + 1);
              ++p;
            }
            break;
          case '"':
          case '\'':
            if (dead_) {  // in an arm passed over, quotes open no literal
              line_start_ = false;
              ++p;
              break;
            }
            mode_ = Mode::LITERAL;
            quote_ = c;
            escape_ = false;
            literal_begin_ = at(p);
            line_start_ = false;
            ++p;
            break;
          case '#':
            if (line_start_) {
              lead_ = -1;  // a directive line stands between
              mode_ = Mode::DIRECTIVE;
              directive_.clear();
              directive_too_long_ = false;
              directive_begin_ = at(p);
              directive_comment_ = directive_star_ = directive_escape_ = false;
              directive_slash_ = directive_line_comment_ = false;
              ++p;
              break;
            }
            line_start_ = false;
            token(WalkToken::MARK, '#', {}, at(p), at(p) + 1);
            ++p;
            break;
          case '\\':
            if (p + 1 == end) {
              backslash_pending_ = true;
              ++p;
            } else {
              // A backslash takes the next byte with it, as the reader has it, and a carriage
              // return and newline together.
              if (p[1] == '\r' && p + 2 == end) backslash_return_pending_ = true;
              if (p[1] == '\r' && p + 2 < end && p[2] == '\n') ++p;
              p += 2;
            }
            break;
          default:
            line_start_ = false;
            token(WalkToken::MARK, c, {}, at(p), at(p) + 1);
            ++p;
            break;
        }
        break;
      }
      case Mode::BLOCK_COMMENT: {
        // Up to the "/" after a "*".
        for (;;) {
          if (star_ && *p == '/') {
            star_ = false;
            mode_ = Mode::CODE;
            ++p;
            code_floor_ = p;
            break;
          }
          star_ = false;
          const char* star = static_cast<const char*>(memchr(p, '*', static_cast<size_t>(end - p)));
          if (star == nullptr) {
            p = end;
            break;
          }
          p = star + 1;
          while (p < end && *p == '*') ++p;
          star_ = true;
          if (p == end) break;
        }
            break;
      }
      case Mode::LINE_COMMENT:
        for (; p < end; ++p) {
          if (escape_) {
            escape_ = false;
            continue;
          }
          if (*p == '\\') {
            escape_ = true;
          } else if (*p == '\n') {
            mode_ = Mode::CODE;  // the newline is read as code
            code_floor_ = p + 1;
            break;
          }
        }
        break;
      case Mode::LITERAL:
        for (; p < end; ++p) {
          char c = *p;
          if (escape_) {
            escape_ = false;
            continue;
          }
          if (c == '\\') {
            escape_ = true;
          } else if (c == quote_) {
            ++p;
            mode_ = Mode::CODE;
            token(WalkToken::LITERAL, 0, {}, literal_begin_, at(p));
            break;
          }
        }
        break;
      case Mode::DIRECTIVE:
        for (; p < end; ++p) {
          if (!directive_comment_ && !directive_escape_ && !directive_slash_) {
            // A run of bytes that changes nothing but the text, at once.
            const char* q = p;
            while (q < end && *q != '\n' && *q != '\\' && *q != '/') ++q;
            size_t run = static_cast<size_t>(q - p);
            size_t room = DIRECTIVE_LIMIT - directive_.size();
            directive_.append(p, run < room ? run : room);
            if (run > room) directive_too_long_ = true;
            p = q;
            if (p == end) break;
          }
          char c = *p;
          if (directive_.size() < DIRECTIVE_LIMIT) {
            directive_.push_back(c);
          } else {
            directive_too_long_ = true;
          }
          if (directive_comment_) {
            if (directive_star_ && c == '/') directive_comment_ = false;
            directive_star_ = c == '*';
            continue;
          }
          if (directive_escape_) {  // a backslash takes the next byte along, a newline too
            directive_escape_ = false;
            continue;
          }
          if (c == '\\') {
            directive_escape_ = true;
            continue;
          }
          if (c == '\n') {
            ++p;
            code_floor_ = p;
            directive_line();
            mode_ = Mode::CODE;
            line_start_ = true;
            break;
          }
          if (directive_line_comment_) continue;
          if (directive_slash_ && c == '*') {
            directive_comment_ = true;
            directive_star_ = false;
          } else if (directive_slash_ && c == '/') {
            directive_line_comment_ = true;
          }
          directive_slash_ = c == '/' && !directive_comment_ && !directive_line_comment_;
        }
        break;
    }
  }
  remember_tail(data, end, offset);
}

bool SourceWalker::taken_by_backslash(const char* data, const char* at) const {
  if (at == data) return first_byte_taken_;
  // A backslash takes the byte after it, unless another took it: the run of them before `at`.
  const char* run = at;
  while (run > data && run[-1] == '\\') --run;
  size_t backslashes = static_cast<size_t>(at - run);
  if (run == data && first_byte_taken_ && backslashes > 0) --backslashes;
  return backslashes % 2 == 1;
}

const char* SourceWalker::name_start(const char* data, const char* name_end) const {
  const char* q = name_end;
  while (q > data && is_word_char(q[-1])) --q;
  // Only its first byte can follow a backslash.
  return q < name_end && taken_by_backslash(data, q) ? q + 1 : q;
}

void SourceWalker::remember_tail(const char* data, const char* end, int64_t offset) {
  const char* q = blanks_before(data, end);
  bool blanks = q != end;
  // No name of a directive line, a comment or a literal is the tail: the piece ends in one, or
  // after one with blanks alone since.
  if (mode_ != Mode::CODE || (code_floor_ > data && q <= code_floor_)) {
    tail_name_.clear();
    tail_blanks_ = true;
    if (q > data) tail_last_ = q[-1];
    return;
  }
  const char* r = name_start(data, q);
  if (r == data && q == data) {  // blanks alone: the name before them stays the tail
    tail_blanks_ = tail_blanks_ || blanks;
    return;
  }
  if (r == data && !tail_blanks_) {
    tail_name_.append(r, static_cast<size_t>(q - r));  // the name goes on from the piece before
  } else {
    tail_name_.assign(r, static_cast<size_t>(q - r));
    tail_name_begin_ = offset + (r - data);
    tail_byte_ = last_byte_before(data, r);
  }
  tail_last_ = q[-1];
  tail_blanks_ = blanks;
}

char SourceWalker::last_byte_before(const char* data, const char* at) const {
  at = blanks_before(data, at);
  return at > data ? at[-1] : tail_last_;
}

bool SourceWalker::may_name_function(std::string_view name) {
  return !name.empty() && !(name[0] >= '0' && name[0] <= '9') && !is_keyword(name) && !is_type_keyword(name);
}

inline SourceWalker::NameBefore SourceWalker::name_before(const char* data, const char* at) {
  // Not from a directive line's words, nor a comment's.
  const char* name_end = blanks_before(code_floor_, at);
  const char* begin = name_start(data, name_end);  // a byte a backslash takes is no part of it
  std::string_view name(begin, static_cast<size_t>(name_end - begin));
  // At the start of a piece, the name may stand at the end of the piece before.
  if (begin == data && (name.empty() || !tail_blanks_) && !tail_name_.empty()) return joined_with_tail(name, begin);
  return NameBefore{name, false, begin};
}

SourceWalker::NameBefore SourceWalker::joined_with_tail(std::string_view name, const char* begin) {
  joined_.assign(tail_name_);
  joined_.append(name);
  return NameBefore{joined_, true, begin};
}

void SourceWalker::value_before(const char* data, const char* mark) {
  // Most of these marks follow another mark, or a literal.
  if (mark > data && !is_word_char(mark[-1]) && !is_blank_byte(mark[-1]) && mark[-1] != '\n') return;
  NameBefore name = name_before(data, mark);
  char before = name.from_tail ? tail_byte_ : last_byte_before(data, name.begin);
  if (may_precede_value(before) && may_name_function(name.name)) {
    listener_.value(listener_.context, name.name, before == ')' ? std::string_view() : callee_at(*mark));
  }
}

bool SourceWalker::resolve_any(const char* p, const char* end) {
  const char* next = p;  // seldom more than a blank or two
  while (next < end && is_whitespace(*next)) ++next;
  if (next == end) return true;                           // the next piece tells
  if (*next == '/' || *next == '\\') return false;        // a comment or a line splice: the tokens tell
  any_pending_ = false;
  if (open_call_count_ > 0) open_calls_[open_call_count_ - 1].any = *next != ')';
  return true;
}

const char* SourceWalker::fast_body(const char* p, const char* end, const char* data, int64_t offset) {
  auto at = [&](const char* q) { return offset + (q - data); };
  // The stops ahead, a stretch of 64 bytes at a time: all a stretch's at once, then each in turn.
  // A stretch serves the statements that begin in it too.
  const unsigned char* stop = reinterpret_cast<const unsigned char*>(end);
  const unsigned char* base = nullptr;
  unsigned n = 0;
  uint64_t stops = 0;
  auto load = [&](const char* from) {
    base = reinterpret_cast<const unsigned char*>(from);
    n = byte_scan::stretch_length(base, stop);
    stops = body_stops(base, n);
  };
  if (any_pending_ && !resolve_any(p, end)) return p;
  value_pending_ = false;  // the fast walk tells of the names before its marks itself
  // Whether only blanks stand between the last newline and `q`: the fast walk keeps no flag of
  // its own, and works it out from the bytes where the token walk takes over, and at the end of
  // the piece. Before `entry`, the token walk's flag tells.
  const char* entry = p;
  bool entry_line_start = line_start_;
  auto line_start_at = [&](const char* q) { return line_start_after(entry, q, entry_line_start); };
  while (p < end) {
    if (statement_start_) {
      // The word that begins a statement may open a declaration: that statement is read token by
      // token.
      p = skip_blanks(p, end);
      if (p == end || *p == '/' || *p == '"' || *p == '\'' || *p == '\\' || (*p == '#' && line_start_at(p))) {
        line_start_ = line_start_at(p);
        return p;
      }
      if (is_word_char(*p)) {
        const char* q = p;
        while (q < end && is_word_char(*q)) ++q;
        std::string_view word(p, static_cast<size_t>(q - p));
        if (q == end || opens_declaration(word)) {
          line_start_ = line_start_at(p);
          return p;
        }
        // A word that may open a declaration, by the names or the "*" after it (or a comment, a
        // line splice or a directive line between): the tokens tell.
        const char* next = skip_blanks(q, end);
        if ((next == end || is_word_char(*next) || *next == '*' || *next == '/' || *next == '\\' || *next == '#') &&
            may_open_declaration(word)) {
          line_start_ = line_start_at(p);
          return p;
        }
      }
      statement_start_ = false;
      const unsigned char* from = reinterpret_cast<const unsigned char*>(p);
      if (base != nullptr && from < base + n) {
        stops &= ~byte_scan::bits_below(static_cast<unsigned>(from - base));
      } else {
        load(p);
      }
    } else if (base == nullptr) {
      load(p);
    }
    bool next_statement = false;
    while (!next_statement) {
      if (stops == 0) {
        base += n;
        if (base == stop) {
          line_start_ = line_start_at(end);  // for a "#" at the start of the next piece
          return end;
        }
        n = byte_scan::stretch_length(base, stop);
        stops = body_stops(base, n);
        continue;
      }
      p = reinterpret_cast<const char*>(base) + byte_scan::first_bit(stops);
      stops &= stops - 1;
      switch (*p) {
        case '#':
          // A directive where only blanks stand before it on its line.
          if (line_start_at(p)) {
            line_start_ = true;
            return p;
          }
          break;
        case '/':
        case '"':
        case '\'':
        case '\\':
          line_start_ = line_start_at(p);  // a comment leaves it as it is
          return p;
        case '(': {
          ++body_parens_;
          if (listener_.call == nullptr) break;
          // The name right before it, blanks aside, makes a call; a keyword does not.
          NameBefore before = name_before(data, p);
          if (!may_name_function(before.name)) break;
          std::string_view name = before.name;
          int64_t name_at = before.from_tail ? tail_name_begin_ : at(before.begin);
          if (open_call_count_ == open_calls_.size()) open_calls_.emplace_back();
          OpenCall& call = open_calls_[open_call_count_++];
          call.name.assign(name);
          call.offset = name_at;
          call.depth = body_parens_;
          call.commas = 0;
          call.any = false;
          any_pending_ = true;
          resolve_any(p + 1, end);
          break;
        }
        case ')':
          if (listener_.value != nullptr) value_before(data, p);
          if (open_call_count_ > 0 && open_calls_[open_call_count_ - 1].depth == body_parens_) {
            const OpenCall& call = open_calls_[--open_call_count_];
            any_pending_ = false;
            listener_.call(listener_.context, call.name, call.offset, call.any ? call.commas + 1 : 0);
          }
          --body_parens_;
          break;
        case ':':
          if (listener_.value != nullptr) value_before(data, p);
          break;
        case ',':
          if (listener_.value != nullptr) value_before(data, p);
          if (open_call_count_ > 0 && open_calls_[open_call_count_ - 1].depth == body_parens_) {
            ++open_calls_[open_call_count_ - 1].commas;
          }
          break;
        case ';':
        case '{':
          if (*p == ';' && listener_.value != nullptr) value_before(data, p);
          open_call_count_ = 0;
          body_parens_ = 0;
          any_pending_ = false;
          if (*p == '{') ++brace_depths_.back();
          statement_start_ = true;
          next_statement = true;
          break;
        case '}':
          if (listener_.value != nullptr) value_before(data, p);
          open_call_count_ = 0;
          body_parens_ = 0;
          any_pending_ = false;
          statement_start_ = true;
          next_statement = true;
          if (--brace_depths_.back() == 0) {
            contexts_.pop_back();
            brace_depths_.pop_back();
            if (listener_.body_ends != nullptr) listener_.body_ends(listener_.context);
            line_start_ = false;
            return p + 1;
          }
          break;
      }
    }
    ++p;
  }
  line_start_ = line_start_at(p);  // a statement's end ended the piece
  return p;
}
