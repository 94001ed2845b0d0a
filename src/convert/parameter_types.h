#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The types of a prototype's parameters, as a declaration writes them without names: how the
// conversion compares a declaration with a definition, and writes a definition's types into a
// declaration.

// A token of a parameter list as the conversion's readers cut it: a name or number (`word`), or
// any other token (a mark, a literal).
struct ListToken {
  std::string_view text;
  bool word;
};

// One parameter of a list: its type, written without its name and without "register", in one
// spelling whatever the source's blanks (a blank between two words, and after a word before a
// "*" or "(", and after a ","); and its name's token among the list's, where it has one.
struct ListParameter {
  static constexpr size_t NONE = static_cast<size_t>(-1);
  std::string type;
  size_t first = 0;      // its first token in the list
  size_t end = 0;        // one past its last
  size_t name = NONE;
};

// Cuts the tokens between a prototype list's parentheses into its parameters (none for "void"
// alone or for nothing), finding each one's name: the last name of its declarator outside brackets
// and inner parameter lists, where one stands after its type words (a lone word, a type keyword
// and a tag are no names; a macro's name after the name, such as UNUSED, is not taken for it).
// Returns false for a list it cannot cut: a "," or ")" that closes nothing.
bool read_parameters(std::span<const ListToken> tokens, std::vector<ListParameter>& parameters);

// The spelling of `tokens` as a type, leaving out the token at `skip` (ListParameter::NONE for
// none) and every "register"; for a parameter's type (`parameter`), every GCC attribute with its
// group too (`char c __attribute__ ((unused))` declares a char), as no declaration needs it.
std::string spell_type(std::span<const ListToken> tokens, size_t skip, bool parameter = false);

// Whether `tokens[at]` begins a GCC attribute: "__attribute__" or "__attribute" and a "(".
bool is_attribute(std::span<const ListToken> tokens, size_t at);

// The type that the default argument promotions make of a parameter declared with `type`: "int"
// for the integer types narrower than int (qualified or not, and typedef names of them) and for
// _Bool, "double" for float; empty where they change nothing.
std::string promoted_type(std::string_view type);

// Whether two parameter types, as `spell_type` spells them, are one type but for the qualifiers
// ("const", "volatile", "restrict") of what a pointer points to (`DIR *` and `const DIR *`): a
// prototype that says one and a definition in prototype form that says the other conflict, where
// an old-style definition may pass. Qualifiers of the parameter itself (`const int`,
// `char *const`) and their order within one level change nothing.
bool differs_in_qualifiers(std::string_view a, std::string_view b);

// The types joined as a parameter list writes them: "void" for none.
std::string joined_types(const std::vector<std::string>& types);
