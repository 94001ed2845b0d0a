#pragma once

#include "analysis/old_style_match.h"
#include "analysis/token_list.h"
#include "analysis/word_filter.h"

// What parse_parameters found after the "(" of a possible definition.
enum ParseStatus {
  PARAMETER_LIST,  // a definition: `parameters` is the prototype's parameter list, the body is read
  NO_DEFINITION,   // no prototype; the caller skips the rest of the statement
  BAD_LIST,        // not a definition; the caller starts a new statement at once
  NAME_PART,       // the list was part of the name: `parameters` holds its words, and the "(" of
                   // the next list has been read
};

struct ParseResult {
  ParseStatus status;
  Token* parameters;  // owned by the caller; null unless status is PARAMETER_LIST or NAME_PART
};

// Reads the parameter list whose "(" has been read, any old-style declarations after it, and the
// body, and builds the prototype's parameter list: "void" alone for an empty list, otherwise the
// parameters with "," between them and "int" in front of a parameter given as one word. `table` is
// working storage, lent so that its capacity serves one call after another; it is left empty.
// Words are read through the extension filter. For a statement that `holds_extern`, only a body
// right after the list makes a definition.
ParseResult parse_parameters(WordFilter& words, ParameterTable& table, bool holds_extern);
