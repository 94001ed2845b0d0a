#pragma once

#include <string_view>

// Words of C that the analysis, the printer and the conversion all go by. Every test is exact
// equality with the word as written (case-sensitive).

// The fourteen type keywords: char, const, double, enum, float, int, long, short, signed, struct,
// union, unsigned, void, volatile.
bool is_type_keyword(std::string_view word);
