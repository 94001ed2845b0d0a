#include "analysis/parameter_parser.h"

#include <cstdint>
#include <string_view>

#include "analysis/old_style_match.h"
#include "analysis/word_filter.h"
#include "language/c_words.h"

namespace {

// The words of the parenthesised list as they stood, in their parentheses, with "," between its
// entries.
void list_words(TokenList& into, const ParameterTable& table) {
  token_list_start(into);
  into.push_back(TokenTexts::OPEN);
  for (size_t i = 0; i < table.count(); ++i) {
    if (i > 0) into.push_back(TokenTexts::COMMA);
    TokenSpan parameter = table.list(i);
    into.insert(into.end(), parameter.begin() + 1, parameter.end());
  }
  into.push_back(TokenTexts::CLOSE);
}

// The number of words of a list that are not empty, its head aside.
size_t nonempty_words(TokenSpan list) {
  size_t words = 0;
  for (size_t i = 1; i < list.size(); ++i) words += list[i].length != 0;
  return words;
}

// The first word of the list from `from` on that is not empty, or null.
const Token* first_nonempty(const TokenList& list, size_t from) {
  for (size_t i = from; i < list.size(); ++i) {
    if (list[i].length != 0) return &list[i];
  }
  return nullptr;
}

// A parameter that has no type of its own and so is an int: one left undeclared, or given as one
// word in the list (other than "void"), or declared by its name alone ("register c;", "c;").
bool takes_int(const ParameterTable& table, size_t i) {
  TokenSpan parameter = table.list(i);
  if (!table.param_bound[i]) {
    return parameter.size() == 1 ||
           (parameter.size() == 2 && token_texts.view(parameter[1]) != "void");
  }
  const Token* only = nullptr;
  for (size_t j = 1; j < parameter.size(); ++j) {
    if (parameter[j].length == 0) continue;
    if (only != nullptr) return false;
    only = &parameter[j];
  }
  return only != nullptr && !is_type_keyword(token_texts.view(*only));
}

// Whether the list, as phase 1 read it and no declaration has bound yet, is one word to each
// parameter, none of them a type keyword.
bool is_identifier_list(const ParameterTable& table) {
  if (table.count() == 0) return false;
  for (size_t i = 0; i < table.count(); ++i) {
    TokenSpan parameter = table.list(i);
    if (table.param_bound[i]) continue;  // declared: it was a name
    if (parameter.size() != 2 || is_type_keyword(token_texts.view(parameter[1]))) return false;
  }
  return true;
}

// Whether the list, as phase 1 read it, is a prototype's: an entry of more than one word, or a
// type keyword alone.
bool is_prototype_list(const ParameterTable& table) {
  for (size_t i = 0; i < table.count(); ++i) {
    TokenSpan parameter = table.list(i);
    if (nonempty_words(parameter) > 1) return true;
    if (parameter.size() == 2 && is_type_keyword(token_texts.view(parameter[1]))) return true;
  }
  return false;
}

// Whether the list, as phase 1 read it, is one macro's name, which stands for a whole list.
bool is_list_macro(const ParameterTable& table) {
  return table.count() == 1 && table.list(0).size() == 2 &&
         is_macro_name(token_texts.view(table.list(0)[1]));
}

// The prototype's parameter list.
void build_prototype_list(TokenList& into, const ParameterTable& table, bool list_is_macro) {
  into.clear();
  if (table.count() == 0) {
    into.push_back(TokenTexts::VOID);
    return;
  }
  if (list_is_macro) {  // written as it stands
    TokenSpan list = table.list(0);
    into.assign(list.begin(), list.end());
    return;
  }
  into.push_back(TokenTexts::EMPTY);
  for (size_t i = 0; i < table.count(); ++i) {
    if (takes_int(table, i)) into.push_back(TokenTexts::INT);
    TokenSpan parameter = table.list(i);
    into.insert(into.end(), parameter.begin(), parameter.end());
    if (i + 1 < table.count()) into.push_back(TokenTexts::COMMA);
  }
}

// The tokens that join the declaration when a list was part of the return type: the list's word
// in parentheses, then the one word that stood before the real list.
void return_type_words(TokenList& into, TokenSpan list, std::string_view name) {
  token_list_start(into);
  into.push_back(TokenTexts::OPEN);
  into.insert(into.end(), list.begin() + 1, list.end());
  into.push_back(TokenTexts::CLOSE);
  token_list_append(into, name);
}

}  // namespace

void OpenDeclaration::give_back_from(size_t from, WordFilter& filter) {
  if (from < count) give_back_words(filter, texts, words + from, count - from);
  start();
}

ParseStatus parse_parameters(WordFilter& words, ParseStorage& storage, bool holds_extern) {
  ParameterTable& table = storage.table;
  OpenDeclaration& open = storage.open;
  TokenList& current = storage.current;
  TokenList& type_list = storage.type_list;
  table.reset();
  open.start();
  storage.next_list_open = storage.body_open = -1;
  storage.declarations_read = false;
  storage.list_is_macro = false;
  Word word;

  // The parenthesised list: commas split parameters only outside inner parentheses.
  int64_t depth = 0;
  bool saw_something = false;
  table.open_parameter();
  for (;;) {
    if (read_word(words, word) < 0) return NO_DEFINITION;
    if (word.first() == ')' && --depth < 0) break;
    if (word.first() == ';') return BAD_LIST;
    saw_something = true;
    if (word.first() == ',' && depth == 0) {
      table.close_parameter();
      table.open_parameter();
      continue;
    }
    table.append(token_texts.add(word.data(), word.size()));
    if (word.first() == '(') ++depth;
  }
  if (saw_something) {
    table.close_parameter();
  } else {
    table.drop_parameter();
  }

  // A list followed by "[", or by "(" when it opens with "*", was a declarator in parentheses, as
  // in "int (*rows)[10];" or "int (*fp)(int);": no definition. Followed by "(" otherwise, it was
  // part of the name, as in "double (sqrt)(double x)" or "M_DECL_FUNC (__cabs) (CFLOAT z)".
  if (read_word(words, word) < 0) return NO_DEFINITION;
  if (word.first() == '[') return NO_DEFINITION;
  if (word.first() == '(') {
    list_words(storage.parameters, table);
    const Token* first = first_nonempty(storage.parameters, 2);
    if (first != nullptr && token_texts.first(*first) == '*') return NO_DEFINITION;
    storage.next_list_open = word.begin;
    return NAME_PART;
  }
  // A declaration written with "extern" is a definition only when its body follows the list.
  if (holds_extern && word.view() != "{}" && word.first() != ';' && word.first() != ',') {
    return NO_DEFINITION;
  }

  // A list of one word (empty words aside), which may turn out to be part of the return type.
  const bool one_word_list = table.count() == 1 && nonempty_words(table.list(0)) == 1;

  // Declarations up to the body. Before any word is collected, ";" marks a prototype and ","
  // another kind of declaration; after one, they end declarators.
  //
  // The texts of a declaration that binds no parameter are given back to the store where it ends,
  // and so are those of a declarator after the first that binds none, so that declarations that
  // never reach a body are read in constant memory.
  token_list_start(current);
  token_list_start(type_list);
  bool type_list_fixed = false;
  size_t declaration_mark = token_texts.mark();
  size_t declarator_mark = declaration_mark;
  bool declaration_bound = false;
  bool first_declaration = true;
  depth = 0;
  saw_something = false;
  for (bool first = true;; first = false) {
    if (!first && read_word(words, word) < 0) return NO_DEFINITION;
    char first_char = word.first();
    if (first_char == ';') {
      if (!saw_something) return BAD_LIST;
      bool bound = bind_declaration(table, current, type_list);
      // A first declaration that binds none of the list's names, after a prototype's list or
      // opening as a definition does (a group after two words or more), shows that the list was
      // no old-style parameter list: a prototype that ends in a macro, or a macro call, was
      // glued onto the next statements. The declaration's words and its ";" are read again.
      if (first_declaration && !bound && !declaration_bound && open.is_whole_and_balanced() &&
          (is_prototype_list(table) ||
           (open.words_before_first_group != OpenDeclaration::NONE &&
            open.words_before_first_group >= 2))) {
        open.give_back_from(0, words);
        give_back(words, ";", words.line, word.begin);
        return BAD_LIST;
      }
      first_declaration = false;
      if (!bound && !declaration_bound) token_texts.give_back_to(declaration_mark);
      declaration_mark = declarator_mark = token_texts.mark();
      declaration_bound = false;
      type_list_fixed = false;
      token_list_start(type_list);
      token_list_start(current);
      open.start();
      continue;
    }
    if (first_char == '{') {
      // The body. An open declaration that ends with a group after a type and a name was no
      // declaration but the next definition's header, glued on by a macro call or a prototype
      // without ";": the list was no parameter list, and the header and the body are read again
      // as new statements. One that is a single word and a group right before the body is a
      // definition whose return type holds a macro call: the list joins the return type, and
      // the group is read again as the parameter list.
      if (open.is_glued_header()) {
        open.give_back_from(0, words);
        give_back(words, "{}", words.line, word.begin);
        return BAD_LIST;
      }
      if (open.ends_with_group() && open.words_before_group == 1 && one_word_list &&
          !table.param_bound[0]) {
        int64_t body_line = words.line;
        int64_t body_begin = word.begin;
        return_type_words(storage.parameters, table.list(0), open.text(open.first_word));
        storage.next_list_open = open.begin(open.group_start);
        open.give_back_from(open.group_start + 1, words);
        give_back(words, "{}", body_line, body_begin);
        return NAME_PART;
      }
      storage.body_open = word.begin;
      storage.declarations_read = !first;
      storage.names_only = is_identifier_list(table);
      storage.list_is_macro = first && is_list_macro(table);
      break;  // an unfinished declaration is dropped
    }
    open.add(word, words.line);
    if (first_char == ',' && depth == 0) {
      if (!saw_something) return NO_DEFINITION;
      bool bound = bind_declaration(table, current, type_list);
      declaration_bound = declaration_bound || bound;
      if (!type_list_fixed) {
        // The declaration's type words come from its first declarator only.
        type_prefix(type_list, current);
        type_list_fixed = true;
      } else if (!bound) {
        token_texts.give_back_to(declarator_mark);
      }
      declarator_mark = token_texts.mark();
      token_list_start(current);
      continue;
    }
    if (word.view() == "register") continue;
    saw_something = true;
    token_list_append(current, word.data(), word.size());
    if (first_char == '(') ++depth;
    if (first_char == ')') --depth;
  }

  build_prototype_list(storage.parameters, table, storage.list_is_macro);
  return PARAMETER_LIST;
}
