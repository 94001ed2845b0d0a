#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/token_list.h"

// Matching the declarations of an old-style definition to its parameters.

// Puts a new list behind the tokens of `into`: an empty head, then every token of `a` and then of
// `b`, heads included.
void token_list_join_copy(TokenList& into, TokenSpan a, TokenSpan b);

// True when some token of `p` (its head included) has the text of the last token of `q`.
bool token_list_holds_last_of(TokenSpan p, TokenSpan q);

// Makes `into` a new list (empty head first) with the tokens that open `declaration` and make up
// its type: copying stops before the last token, before a token that begins with punctuation such
// as "*" or "(", and before a token followed by one beginning with "[".
void type_prefix(TokenList& into, const TokenList& declaration);

// Applies the default argument promotions to a parameter declared as a plain name (identifier-like
// words only, so no pointer, array or function): every "float" becomes "double"; otherwise, where a
// "char" or "short" stands among them, the integer type words become one "int" in the place of the
// first. Any other declaration is left as it is. The list is the tokens of `list` from `from` on.
void promote_old_style_types(TokenList& list, size_t from = 0);

// The parameters of one definition, in list order, with what binding has done to them.
struct ParameterTable {
  // The parameters' token lists, one after another in `tokens`, each from `lists[i].begin` up to
  // `lists[i].end`. A declaration bound to a parameter is put behind them, and the parameter's
  // place moves to it.
  struct Place {
    size_t begin;
    size_t end;
  };
  TokenList tokens;
  std::vector<Place> lists;
  std::vector<char> param_bound;  // the parameter has been given its old-style declaration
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

  // The next parameter's list is built at the end of `tokens`: opened with its empty head, the
  // tokens appended, then closed, or dropped where it turns out to be none.
  void open_parameter() {
    open_begin = tokens.size();
    tokens.push_back(TokenTexts::EMPTY);
  }
  void append(Token token) { tokens.push_back(token); }
  void close_parameter() {
    lists.push_back(Place{open_begin, tokens.size()});
    param_bound.push_back(false);
  }
  void drop_parameter() { tokens.resize(open_begin); }
  size_t count() const { return lists.size(); }
  // Parameter `i`'s list.
  TokenSpan list(size_t i) const {
    return TokenSpan(tokens.data() + lists[i].begin, lists[i].end - lists[i].begin);
  }
  // Empties the table for reuse.
  void reset();

 private:
  size_t open_begin = 0;
};

// Binds one declarator (with the type words it shares with the declaration's others) to the first
// unbound parameter whose last token's text occurs anywhere in it: the parameter's list becomes the
// type list and the declarator joined, promoted. A declarator that names no unbound parameter is
// dropped. A small table is searched in order. In a large one the first unbound parameter is tried
// first, as declarations mostly follow the list, and the index answers otherwise, so that binding
// costs the declarator's length rather than that times the parameter count. Returns whether the
// declarator was bound.
bool bind_declaration(ParameterTable& table, const TokenList& declaration, const TokenList& type_list);
