#pragma once

// The character classes of the C locale that the reading and the analysis go by, one table per
// class, indexed by byte.
struct CharClasses {
  bool word[256] = {};   // ASCII letters, digits and "_"
  bool blank[256] = {};  // whitespace other than carriage return
  bool plain[256] = {};  // read_source_char returns the byte as it stands, wherever it stands
  constexpr CharClasses() {
    for (int c = 'a'; c <= 'z'; ++c) word[c] = word[c - 'a' + 'A'] = true;
    for (int c = '0'; c <= '9'; ++c) word[c] = true;
    word[static_cast<unsigned char>('_')] = true;
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f'}) blank[c] = true;
    for (int c = 0; c < 256; ++c) plain[c] = true;
    for (unsigned char c : {'\\', '/', '#', '"', '\'', '\r'}) plain[c] = false;
  }
};
// Each translation unit has its own copy: the reader is built twice (see reader/scan_variant.h),
// and its two builds share no symbol, this table's neither.
constexpr CharClasses char_classes;
