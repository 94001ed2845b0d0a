#pragma once

// Bit masks over 64 bytes of the input buffer at a time, for the reader's fast paths: bit i of a
// mask is set when byte i of the stretch is one of the bytes asked for. AVX2 computes them 32 bytes
// at a time where the reader is built for it (see char_reader.h), SSE2, which every x86-64
// processor has, 16 bytes at a time; elsewhere, and for the last few bytes of a buffer, a plain
// loop computes the same masks.

#include <cstddef>
#include <cstdint>

#if defined(__AVX2__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "reader/scan_variant.h"

namespace byte_scan {
inline namespace DECLMINE_SCAN_VARIANT {

// The number of bits set, without the library call that the compiler makes for processors that
// lack a population-count instruction.
inline unsigned count_bits(uint64_t x) {
#if defined(__POPCNT__)
  return static_cast<unsigned>(__builtin_popcountll(x));
#endif
  x = x - ((x >> 1) & 0x5555555555555555ULL);
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<unsigned>((x * 0x0101010101010101ULL) >> 56);
}

// How many of the bytes from `p` to `end` one stretch takes: 64, or fewer at the end. (The
// reader's headers use no library templates, whose copies the two builds would share.)
inline unsigned stretch_length(const unsigned char* p, const unsigned char* end) {
  return end - p < 64 ? static_cast<unsigned>(end - p) : 64;
}

// The mask of the bits below bit `n` (n <= 64).
inline uint64_t bits_below(unsigned n) { return n < 64 ? (uint64_t{1} << n) - 1 : ~uint64_t{0}; }

inline unsigned first_bit(uint64_t mask) { return static_cast<unsigned>(__builtin_ctzll(mask)); }

// The mask of the bytes among the `n` at `p` (at most 64 count) that equal one of `c...`.
template <typename... Chars>
uint64_t mask_of(const unsigned char* p, size_t n, Chars... c) {
#if defined(__AVX2__)
  if (n >= 64) {
    uint64_t mask = 0;
    for (int part = 0; part < 2; ++part) {
      __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * part));
      __m256i any = _mm256_setzero_si256();
      ((any =
            _mm256_or_si256(any, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(c))))),
       ...);
      mask |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(any)))
              << (32 * part);
    }
    return mask;
  }
#elif defined(__SSE2__)
  if (n >= 64) {
    uint64_t mask = 0;
    for (int part = 0; part < 4; ++part) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
      __m128i any = _mm_setzero_si128();
      ((any = _mm_or_si128(any, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(c))))), ...);
      mask |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(any))) << (16 * part);
    }
    return mask;
  }
#endif
  uint64_t mask = 0;
  if (n > 64) n = 64;
  for (size_t i = 0; i < n; ++i) {
    mask |= static_cast<uint64_t>(((p[i] == static_cast<unsigned char>(c)) || ...)) << i;
  }
  return mask;
}

inline uint64_t newlines_of(const unsigned char* p, size_t n) { return mask_of(p, n, '\n'); }

// The bytes that the block walk classes every stretch by, each with a bit of its own.
enum ByteClass : unsigned {
  NEWLINE,
  BACKSLASH,
  DOUBLE_QUOTE,
  SINGLE_QUOTE,
  SLASH,
  HASH,
  OPEN_BRACE,
  CLOSE_BRACE,
};
inline constexpr unsigned char CLASS_BYTES[] = {'\n', '\\', '"', '\'', '/', '#', '{', '}'};

// The tables of the low and the high halves of bytes: entry h holds the bits of the classes whose
// byte has h as that half.
struct HalfTables {
  unsigned char low[16];
  unsigned char high[16];
};
constexpr HalfTables make_half_tables() {
  HalfTables tables{};
  for (unsigned c = 0; c < sizeof CLASS_BYTES; ++c) {
    tables.low[CLASS_BYTES[c] & 0x0F] |= static_cast<unsigned char>(1u << c);
    tables.high[CLASS_BYTES[c] >> 4] |= static_cast<unsigned char>(1u << c);
  }
  return tables;
}
inline constexpr HalfTables HALF_TABLES = make_half_tables();

// One stretch of at most 64 bytes, for walks that take many masks of the same bytes. With AVX2 it
// is loaded once, and every byte is classed once, by looking its two halves up in two tables (each
// class byte sets its bit in the entry of its low half in one and of its high half in the other,
// and no two share both), so that a mask of classes is a test of bits rather than a compare per
// byte asked for; a stretch shorter than 64 bytes, at the end of a buffer, is copied behind zero
// bytes, for which no mask is ever asked, so that every mask is taken the same way. Without AVX2
// every mask is mask_of's.
class Stretch {
 public:
  Stretch(const unsigned char* p, unsigned n) {
#if defined(__AVX2__)
    const unsigned char* bytes = p;
    alignas(64) unsigned char padded[64];
    if (n < 64) {
      for (unsigned i = 0; i < 64; ++i) padded[i] = i < n ? p[i] : 0;
      bytes = padded;
    }
    const __m256i low_table = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(HALF_TABLES.low)));
    const __m256i high_table = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(HALF_TABLES.high)));
    for (int part = 0; part < 2; ++part) {
      parts_[part] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32 * part));
      // Bytes of 128 and above look up nothing in the low table.
      __m256i low = _mm256_shuffle_epi8(low_table, parts_[part]);
      __m256i high = _mm256_shuffle_epi8(
          high_table, _mm256_and_si256(_mm256_srli_epi16(parts_[part], 4), _mm256_set1_epi8(0x0F)));
      classes_[part] = _mm256_and_si256(low, high);
    }
#else
    p_ = p;
    n_ = n;
#endif
  }

  // The mask of the stretch's bytes that equal one of `c...` (none of which is zero).
  template <typename... Chars>
  uint64_t mask(Chars... c) const {
#if defined(__AVX2__)
    uint64_t mask = 0;
    for (int part = 0; part < 2; ++part) {
      __m256i any = _mm256_setzero_si256();
      ((any = _mm256_or_si256(
            any, _mm256_cmpeq_epi8(parts_[part], _mm256_set1_epi8(static_cast<char>(c))))),
       ...);
      mask |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(any)))
              << (32 * part);
    }
    return mask;
#else
    return mask_of(p_, n_, c...);
#endif
  }

  // The mask of the stretch's bytes of class `C`.
  template <ByteClass C>
  uint64_t of() const {
#if defined(__AVX2__)
    uint64_t mask = 0;
    for (int part = 0; part < 2; ++part) {
      // The class's bit moved to the top of each byte, where the byte mask is taken from.
      __m256i top = _mm256_slli_epi16(classes_[part], 7 - C);
      mask |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(top)))
              << (32 * part);
    }
    return mask;
#else
    return mask(CLASS_BYTES[C]);
#endif
  }

  // Whether any of the stretch's bytes is of one of the classes `C...`.
  template <ByteClass... C>
  bool has_any() const {
#if defined(__AVX2__)
    const __m256i bits = _mm256_set1_epi8(static_cast<char>(((1u << C) | ...)));
    return !_mm256_testz_si256(_mm256_or_si256(classes_[0], classes_[1]), bits);
#else
    return of_any<C...>() != 0;
#endif
  }

  // The mask of the stretch's bytes of any of the classes `C...`.
  template <ByteClass... C>
  uint64_t of_any() const {
#if defined(__AVX2__)
    const __m256i bits = _mm256_set1_epi8(static_cast<char>(((1u << C) | ...)));
    uint64_t none = 0;
    for (int part = 0; part < 2; ++part) {
      __m256i outside =
          _mm256_cmpeq_epi8(_mm256_and_si256(classes_[part], bits), _mm256_setzero_si256());
      none |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(outside)))
              << (32 * part);
    }
    return ~none;
#else
    return mask(CLASS_BYTES[C]...);
#endif
  }

 private:
#if defined(__AVX2__)
  __m256i parts_[2];
  __m256i classes_[2];
#else
  const unsigned char* p_;
  unsigned n_;
#endif
};

// The bytes of an `n`-byte stretch that a backslash takes along, given the mask of its
// backslashes: each byte that follows a run of an odd number of them. `carry` says on entry
// whether the stretch's first byte is taken along by the last backslash of the stretch before
// (1 or 0), and on return whether the first byte after the stretch is. The runs that begin on an
// odd bit are carried away by an addition, which tells them from those that begin on an even bit
// without a loop over the runs.
inline uint64_t escaped_bytes(uint64_t backslashes, unsigned n, uint64_t& carry) {
  constexpr uint64_t EVEN_BITS = 0x5555555555555555ULL;
  backslashes &= ~carry;  // a backslash that is taken along escapes nothing
  uint64_t follows_backslash = (backslashes << 1) | carry;
  uint64_t odd_starts = backslashes & ~EVEN_BITS & ~follows_backslash;
  uint64_t even_runs_moved;
  bool past_end = __builtin_add_overflow(odd_starts, backslashes, &even_runs_moved);
  uint64_t escaped = (EVEN_BITS ^ (even_runs_moved << 1)) & follows_backslash;
  if (n < 64) {
    carry = (escaped >> n) & 1;
    return escaped & bits_below(n);
  }
  carry = past_end ? 1 : 0;
  return escaped;
}

// The quotes of the n-byte stretch at `p` that no backslash takes along: where a literal opened
// by `quote` may close. `carry` is escaped_bytes'.
[[gnu::always_inline]] inline uint64_t closing_quotes(const unsigned char* p, unsigned n, int quote,
                                                     uint64_t& carry) {
  uint64_t quotes = mask_of(p, n, static_cast<char>(quote));
  uint64_t backslashes = mask_of(p, n, '\\');
  if ((backslashes | carry) != 0) quotes &= ~escaped_bytes(backslashes, n, carry);
  return quotes;
}

// Returns the first byte in [p, end) whose bit `stop_mask(q, n)` sets, or `end`, adding the
// newlines before it to `lines`.
template <typename StopMask>
const unsigned char* scan_to_stop(const unsigned char* p, const unsigned char* end, int64_t& lines,
                                  StopMask stop_mask) {
  while (p < end) {
    size_t n = stretch_length(p, end);
    uint64_t stops = stop_mask(p, n);
    uint64_t newlines = newlines_of(p, n);
    if (stops != 0) {
      unsigned at = first_bit(stops);
      lines += count_bits(newlines & bits_below(at));
      return p + at;
    }
    lines += count_bits(newlines);
    p += n;
  }
  return p;
}

// The end of the run of ASCII letters, digits and "_" that begins at `p`, no further than `end`.
// Identifiers are short, so the run is classed 16 bytes at a time: a letter is a byte that is
// between "a" and "z" once the bit that tells lower case from upper case is set (no other byte
// gets there that way), and the signed compares leave out every byte of 128 and above.
inline const unsigned char* word_run_end(const unsigned char* p, const unsigned char* end) {
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i folded = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
    __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(folded, _mm_set1_epi8('a' - 1)),
                                   _mm_cmplt_epi8(folded, _mm_set1_epi8('z' + 1)));
    __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                  _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
    __m128i underscore = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_'));
    unsigned word = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), underscore)));
    if (word != 0xFFFF) return p + __builtin_ctz(~word);
  }
#endif
  for (; p < end; ++p) {
    unsigned c = *p;
    bool letter = ((c | 0x20) - 'a') < 26;
    if (!(letter || c - '0' < 10 || c == '_')) break;
  }
  return p;
}

// The start of the run of blanks and tabs that ends at `end`, no further back than `begin`.
// Indentations are short, so it is looked for 16 bytes at a time.
inline const unsigned char* blank_run_start(const unsigned char* begin, const unsigned char* end) {
#if defined(__SSE2__)
  for (; end - begin >= 16; end -= 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
    __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                 _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
    unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & 0xFFFF;
    if (other != 0) return end - 16 + (32 - __builtin_clz(other));
  }
#endif
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
  return end;
}

// Returns the first byte in [p, end) whose bit `stop_mask(q, n)` sets, or `end`, for scans that
// need no line count.
template <typename StopMask>
const unsigned char* find_stop(const unsigned char* p, const unsigned char* end, StopMask stop_mask) {
  for (; p < end; p += 64) {
    size_t n = stretch_length(p, end);
    if (uint64_t stops = stop_mask(p, n)) return p + first_bit(stops);
  }
  return end;
}

}  // namespace DECLMINE_SCAN_VARIANT
}  // namespace byte_scan
