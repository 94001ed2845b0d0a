#pragma once

#include <cstddef>
#include <vector>

#include "convert/source_walker.h"

// The declarators of a declaration statement, as far as the conversion needs them: the names it
// declares, and for a function's declarator, where its own parameter list stands.

struct Declarator {
  static constexpr size_t NONE = static_cast<size_t>(-1);
  size_t first = 0;           // its first token
  size_t name = NONE;         // its name's token, where it has one
  size_t list_open = NONE;    // the "(" right after the name: a function's own parameter list
  size_t list_close = NONE;   // the ")" that closes it
  bool macro_after_name = false;  // a name stands between the name and a "(": a macro builds it
};

// The tokens before the first declarator (the storage class and type words), and the declarators
// of `statement`. False where it is no declaration this reading understands (an initializer's
// braces are passed over, and so is what follows a "=" up to the next declarator).
bool read_declarators(const WalkStatement& statement, size_t& specifiers, std::vector<Declarator>& declarators);

// The tags ("struct NAME", "union NAME", "enum NAME") that a statement at file level defines
// outside parentheses, or declares alone ("struct NAME;"), and the names its typedef declares:
// `typedefs` is empty for a statement that is no typedef. A tag that a statement only uses may
// come from a header, and declares nothing this file can tell.
void tags_and_typedefs(const WalkStatement& statement, std::vector<std::string_view>& tags,
                       std::vector<std::string_view>& typedefs);
