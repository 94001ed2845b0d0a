#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/token_list.h"

// Matching the declarations of an old-style definition to its parameters.

// Makes `into` a new list: an empty head, then every token of `a` and then of `b`, heads included.
void token_list_join_copy(TokenList& into, const TokenList& a, const TokenList& b);

// True when some token of `p` (its head included) has the text of the last token of `q`.
bool token_list_holds_last_of(const TokenList& p, const TokenList& q);

// Makes `into` a new list (empty head first) with the tokens that open `declaration` and make up
// its type: copying stops before the last token, before a token that begins with punctuation such
// as "*" or "(", and before a token followed by one beginning with "[".
void type_prefix(TokenList& into, const TokenList& declaration);

// Applies the default argument promotions to a parameter declared as a plain name (identifier-like
// words only, so no pointer, array or function): every "float" becomes "double"; otherwise, where a
// "char" or "short" stands among them, the integer type words become one "int" in the place of the
// first. Any other declaration is left as it is.
void promote_old_style_types(TokenList& list);

// The parameters of one definition, in list order, with what binding has done to them.
struct ParameterTable {
  // Each parameter's token list. The table keeps lists beyond its count for reuse, so that their
  // storage serves one definition after another.
  std::vector<TokenList> param_table;
  std::vector<char> param_bound;  // the parameter has been given its old-style declaration
  std::vector<Token> last_of;     // the last token of each parameter's list, while unbound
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

  // Takes `parameter` as the next parameter's list; `parameter` is left a new list.
  void add(TokenList& parameter) {
    if (count_ == param_table.size()) param_table.emplace_back();
    param_table[count_].swap(parameter);
    token_list_start(parameter);
    param_bound.push_back(false);
    last_of.push_back(param_table[count_].back());
    ++count_;
  }
  size_t count() const { return count_; }
  // Empties the table for reuse.
  void clear();

 private:
  size_t count_ = 0;
};

// Binds one declarator (with the type words it shares with the declaration's others) to the first
// unbound parameter whose last token's text occurs anywhere in it: the parameter's list becomes the
// type list and the declarator joined, promoted. A declarator that names no unbound parameter is
// dropped. A small table is searched in order. In a large one the first unbound parameter is tried
// first, as declarations mostly follow the list, and the index answers otherwise, so that binding
// costs the declarator's length rather than that times the parameter count. Returns whether the
// declarator was bound.
bool bind_declaration(ParameterTable& table, const TokenList& declaration, const TokenList& type_list);
