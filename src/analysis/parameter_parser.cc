#include "analysis/parameter_parser.h"

#include <cstdint>
#include <string_view>

#include "analysis/old_style_match.h"
#include "analysis/word_filter.h"
#include "output/printer.h"

namespace {

// A token list being collected, with its last token so that appending stays cheap.
struct Collecting {
  Token* head = token_list_new();
  Token* tail = head;

  void append(const Word& word) { tail = token_list_append(tail, word.data(), word.size()); }
  // Hands the list over and starts a new one.
  Token* take() {
    Token* list = head;
    head = tail = token_list_new();
    return list;
  }
  void restart() { token_list_free(take()); }
};

// The working state of one call; whatever has not been handed to the caller is freed with it.
struct Parse {
  ParameterTable& parameters;
  Collecting current;
  Token* type_list = nullptr;

  explicit Parse(ParameterTable& table) : parameters(table) {}
  ~Parse() {
    parameters.clear();
    token_list_free(current.head);
    token_list_free(type_list);
  }
};

ParseResult fail(ParseStatus status) { return ParseResult{status, nullptr}; }

// The words of the parenthesised list as they stood, in their parentheses, with "," between its
// entries.
Token* list_words(const ParameterTable& table) {
  Token* head = token_list_new();
  Token* tail = token_list_append(head, "(");
  for (size_t i = 0; i < table.count(); ++i) {
    if (i > 0) tail = token_list_append(tail, ",");
    for (const Token* t = table.param_table[i]->next; t != nullptr; t = t->next) {
      tail = token_list_append(tail, t->text(), t->length);
    }
  }
  token_list_append(tail, ")");
  return head;
}

// The list's first word that is not empty, or null.
const Token* first_nonempty(const Token* list) {
  while (list != nullptr && list->length == 0) list = list->next;
  return list;
}

// A parameter that has no type of its own and so is an int: one left undeclared, or given as one
// word in the list (other than "void"), or declared by its name alone ("register c;", "c;").
bool takes_int(const ParameterTable& table, size_t i) {
  const Token* first = table.param_table[i]->next;
  if (!table.param_bound[i])
    return first == nullptr || (first->next == nullptr && first->view() != "void");
  const Token* only = nullptr;
  for (const Token* t = first; t != nullptr; t = t->next) {
    if (t->length == 0) continue;
    if (only != nullptr) return false;
    only = t;
  }
  return only != nullptr && !is_type_keyword(only->view());
}

// Whether the list, as phase 1 read it and no declaration has bound yet, is one word to each
// parameter, none of them a type keyword.
bool is_identifier_list(const ParameterTable& table) {
  if (table.count() == 0) return false;
  for (size_t i = 0; i < table.count(); ++i) {
    const Token* first = table.param_table[i]->next;
    if (table.param_bound[i]) continue;  // declared: it was a name
    if (first == nullptr || first->next != nullptr || is_type_keyword(first->view())) return false;
  }
  return true;
}

// The prototype's parameter list, taking over the parameters' lists.
Token* build_prototype_list(ParameterTable& table) {
  if (table.count() == 0) return token_new("void");
  Token* result = token_list_new();
  Token* tail = result;
  for (size_t i = 0; i < table.count(); ++i) {
    Token* parameter = table.param_table[i];
    if (takes_int(table, i)) tail = token_list_append(tail, "int");
    tail->next = parameter;
    tail = token_list_last(parameter);
    if (i + 1 < table.count()) tail = token_list_append(tail, ",");
  }
  table.param_table.clear();  // the lists belong to the result now
  return result;
}

// The tokens that join the declaration when a list was part of the return type: the list's one
// word in parentheses, then the one word that stood before the real list.
Token* return_type_words(const Token* list_word, std::string_view name) {
  Token* head = token_list_new();
  Token* tail = token_list_append(head, "(");
  tail = token_list_append(tail, list_word->text(), list_word->length);
  tail = token_list_append(tail, ")");
  token_list_append(tail, name.data(), name.size());
  return head;
}

}  // namespace

void OpenDeclaration::give_back_from(size_t from, WordFilter& filter) const {
  for (size_t i = from; i < count; ++i) give_back(filter, text(i), words[i].line, words[i].begin);
}

ParseResult parse_parameters(WordFilter& words, ParseStorage& storage, bool holds_extern) {
  ParameterTable& table = storage.table;
  OpenDeclaration& open = storage.open;
  table.clear();
  open.clear();
  storage.next_list_open = storage.body_open = -1;
  storage.declarations_read = false;
  Parse parse(table);
  Word word;

  // The parenthesised list: commas split parameters only outside inner parentheses.
  int64_t depth = 0;
  bool saw_something = false;
  for (;;) {
    if (read_word(words, word) < 0) return fail(NO_DEFINITION);
    if (word.first() == ')' && --depth < 0) break;
    if (word.first() == ';') return fail(BAD_LIST);
    saw_something = true;
    if (word.first() == ',' && depth == 0) {
      table.add(parse.current.take());
      continue;
    }
    parse.current.append(word);
    if (word.first() == '(') ++depth;
  }
  if (saw_something) table.add(parse.current.take());

  // A list followed by "[", or by "(" when it opens with "*", was a declarator in parentheses, as
  // in "int (*rows)[10];" or "int (*fp)(int);": no definition. Followed by "(" otherwise, it was
  // part of the name, as in "double (sqrt)(double x)" or "M_DECL_FUNC (__cabs) (CFLOAT z)".
  if (read_word(words, word) < 0) return fail(NO_DEFINITION);
  if (word.first() == '[') return fail(NO_DEFINITION);
  if (word.first() == '(') {
    Token* name_words = list_words(table);
    const Token* first = first_nonempty(name_words->next->next);
    if (first != nullptr && first->text()[0] == '*') {
      token_list_free(name_words);
      return fail(NO_DEFINITION);
    }
    storage.next_list_open = word.begin;
    return ParseResult{NAME_PART, name_words};
  }
  // A declaration written with "extern" is a definition only when its body follows the list.
  if (holds_extern && word.view() != "{}" && word.first() != ';' && word.first() != ',') {
    return fail(NO_DEFINITION);
  }

  // A list of one word, which may turn out to be part of the return type.
  const Token* only_word = table.count() == 1 ? table.param_table[0]->next : nullptr;
  if (only_word != nullptr && only_word->next != nullptr) only_word = nullptr;

  // Declarations up to the body. Before any word is collected, ";" marks a prototype and ","
  // another kind of declaration; after one, they end declarators.
  parse.type_list = token_list_new();
  bool type_list_fixed = false;
  depth = 0;
  saw_something = false;
  for (bool first = true;; first = false) {
    if (!first && read_word(words, word) < 0) return fail(NO_DEFINITION);
    char first_char = word.first();
    if (first_char == ';') {
      if (!saw_something) return fail(BAD_LIST);
      bind_declaration(table, parse.current.head, parse.type_list);
      type_list_fixed = false;
      token_list_free(parse.type_list);
      parse.type_list = token_list_new();
      parse.current.restart();
      open.clear();
      continue;
    }
    if (first_char == '{') {
      // The body. An open declaration that ends with a group after a type and a name was no
      // declaration but the next definition's header, glued on by a macro call or a prototype
      // without ";": the list was no parameter list, and the header and the body are read again
      // as new statements. One that is a single word and a group right before the body is a
      // definition whose return type holds a macro call: the list joins the return type, and
      // the group is read again as the parameter list.
      if (open.ends_with_group() && open.words_before_chain >= 2) {
        open.give_back_from(0, words);
        give_back(words, "{}", words.line, word.begin);
        return fail(BAD_LIST);
      }
      if (open.ends_with_group() && open.group_start == 1 && only_word != nullptr &&
          !table.param_bound[0]) {
        int64_t body_line = words.line;
        int64_t body_begin = word.begin;
        Token* joined = return_type_words(only_word, open.text(0));
        storage.next_list_open = open.begin(1);
        open.give_back_from(2, words);
        give_back(words, "{}", body_line, body_begin);
        return ParseResult{NAME_PART, joined};
      }
      storage.body_open = word.begin;
      storage.declarations_read = !first;
      storage.names_only = is_identifier_list(table);
      break;  // an unfinished declaration is dropped
    }
    open.add(word, words.line);
    if (first_char == ',' && depth == 0) {
      if (!saw_something) return fail(NO_DEFINITION);
      bind_declaration(table, parse.current.head, parse.type_list);
      if (!type_list_fixed) {
        // The declaration's type words come from its first declarator only.
        token_list_free(parse.type_list);
        parse.type_list = type_prefix(parse.current.head);
        type_list_fixed = true;
      }
      parse.current.restart();
      continue;
    }
    if (word.view() == "register") continue;
    saw_something = true;
    parse.current.append(word);
    if (first_char == '(') ++depth;
    if (first_char == ')') --depth;
  }

  return ParseResult{PARAMETER_LIST, build_prototype_list(table)};
}
