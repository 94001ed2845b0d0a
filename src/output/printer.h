#pragma once

#include <cstdint>
#include <string_view>

#include "analysis/token_list.h"

// Everything written to standard output: the macro block that opens the output, a banner per named
// file, one line per prototype, and the trailer that closes the output.

void print_macro_header(const char* macro);
void print_file_banner(const char* file_name);
void print_macro_trailer(const char* macro);

// Writes one prototype line from the words before the parameter list (`declaration`, with its empty
// head) and the prototype's parameter list, as the options ask.
void print_prototype(const TokenList& declaration, const TokenList& parameters, int64_t line);

// True for the fourteen type keywords, exactly as written.
bool is_type_keyword(std::string_view text);
