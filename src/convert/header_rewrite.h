#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The rewrite of one old-style definition's header in prototype form, worked out from its text:
// everything between the "(" of its parameter list and the "{" of its body, as the source has it.

struct HeaderRewrite {
  enum Outcome {
    NOT_OLD_STYLE,  // a prototype-style list, or an empty one: nothing to do
    LEFT,           // an old-style definition that stays as it is, for `reason`
    REWRITTEN,      // `text` takes the place of the header's first `replaced` bytes
    NO_DEFINITION,  // what follows the list is an initializer's: no function is defined
  };
  Outcome outcome = NOT_OLD_STYLE;
  std::string text;     // the parameter list in prototype form and its ")"
  size_t replaced = 0;  // the blanks and comments after this, before the body, stay
  std::string reason;
  // The parameters' types as the new list declares them, without names (see parameter_types.h).
  std::vector<std::string> types;
  // The names of the list that no declaration gives a type, which the new list declares "int".
  std::vector<std::string> undeclared;
};

// Where the list begins on its output line: the width in columns of that line up to and including
// the "(", and, unless the line is too long to keep, its text (to align parameters written one per
// line under the first, tabs and all).
struct ListPlace {
  const std::string* before = nullptr;  // null: only `columns` is known
  size_t columns = 0;
};

// The column after `text` written from `column`, with tab stops every 8 columns.
size_t columns_after(std::string_view text, size_t column);

// `has_declarations`: the analysis read words between the list's ")" and the body.
HeaderRewrite rewrite_header(std::string_view header, bool has_declarations,
                             const ListPlace& place);

// The types of the parameters of a list already in prototype form, whose text (after its "(")
// is `text`: none for "()" or "(void)". False where they cannot be told (a directive line or a
// backslash among them, a list that does not close).
bool prototype_list_types(std::string_view text, std::vector<std::string>& types);
