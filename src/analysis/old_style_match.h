#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/token_list.h"

// Matching the declarations of an old-style definition to its parameters.

// A new list: an empty head, then copies of every token of `a` and then of `b`, heads included.
Token* token_list_join_copy(const Token* a, const Token* b);

// True when some token of `p` (its head included) has the text of the last token of `q`.
bool token_list_holds_last_of(const Token* p, const Token* q);

// A new list (empty head first) with copies of the tokens that open `declaration` and make up its
// type: copying stops before the last token, before a token that begins with punctuation such as
// "*" or "(", and before a token followed by one beginning with "[".
Token* type_prefix(const Token* declaration);

// Applies the default argument promotions to a parameter declared as a plain name (identifier-like
// words only, so no pointer, array or function): every "float" becomes "double"; otherwise, where a
// "char" or "short" stands among them, the integer type words become one "int" in the place of the
// first. Any other declaration is left as it is.
void promote_old_style_types(Token* list);

// The parameters of one definition, in list order, with what binding has done to them.
struct ParameterTable {
  std::vector<Token*> param_table;    // each parameter's token list
  std::vector<char> param_bound;      // the parameter has been given its old-style declaration
  std::vector<const Token*> last_of;  // the last token of each parameter's list, while unbound
  size_t first_unbound = 0;           // no parameter before this one is unbound

  // Built when a large table first needs it: for each text that ends a parameter's list, the first
  // parameter ending with it that may be unbound, and for each parameter the next one ending with
  // the same text. Bound parameters are passed over in a chain when it is next used. The texts are
  // kept one after another in `names`; the table of texts is open addressed, so that a look-up
  // costs one probe or a few, not a walk through scattered nodes.
  static constexpr size_t NONE = static_cast<size_t>(-1);
  struct NameEntry {
    uint64_t hash = 0;
    size_t name_of = NONE;  // a parameter whose last text this entry stands for; NONE: empty entry
    size_t first = NONE;    // the first unbound parameter with that text
  };
  std::string names;
  std::vector<size_t> name_ends;   // where each parameter's text ends in `names`
  std::vector<NameEntry> entries;  // a power of two in size
  std::vector<size_t> next_with_name;

  std::string_view name_of(size_t parameter) const {
    size_t begin = parameter > 0 ? name_ends[parameter - 1] : 0;
    return std::string_view(names.data() + begin, name_ends[parameter] - begin);
  }
  // The entry for `text`, or the empty entry where it would go.
  NameEntry& entry_for(std::string_view text, uint64_t hash);

  void add(Token* parameter) {
    param_table.push_back(parameter);
    param_bound.push_back(false);
    last_of.push_back(token_list_last(parameter));
  }
  size_t count() const { return param_table.size(); }
  // Frees the parameter lists that have not been handed on and empties the table for reuse.
  void clear();
  ~ParameterTable() { clear(); }
};

// Binds one declarator (with the type words it shares with the declaration's others) to the first
// unbound parameter whose last token's text occurs anywhere in it: the parameter's list becomes the
// type list and the declarator joined, promoted. A declarator that names no unbound parameter is
// dropped. A small table is searched in order. In a large one the first unbound parameter is tried
// first, as declarations mostly follow the list, and the index answers otherwise, so that binding
// costs the declarator's length rather than that times the parameter count.
void bind_declaration(ParameterTable& table, const Token* declaration, const Token* type_list);
