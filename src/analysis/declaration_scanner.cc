#include "analysis/declaration_scanner.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "analysis/narrow_types.h"
#include "analysis/parameter_parser.h"
#include "analysis/token_list.h"
#include "analysis/word_filter.h"
#include "language/c_words.h"
#include "language/char_classes.h"
#include "reader/reader_state.h"

namespace {

// Statements that reach one of these words are passed over up to their ";" or block: declarators
// after a "," or "=", and structure bodies.
[[gnu::always_inline]] inline bool is_skipped_statement_word(std::string_view word) {
  return word == "," || word == "{}" || word == "=";
}

// The "extern" just read names a language, as in `extern "C"`, where the name's literal reads as
// "0": a block or a declaration for another language's linkage follows.
bool names_a_language(WordFilter& words, Word& word) {
  return peek_word(words, word) == 0 && words.pending.view() == "0";
}

// Words that begin or continue statements inside a body, and so never name a function: seen at
// file level, they come from a body the reader lost track of (a macro that hides a "{").
bool is_statement_keyword(std::string_view word) {
  switch (word.size()) {
    case 2: return word == "if" || word == "do";
    case 3: return word == "for";
    case 4: return word == "else" || word == "case" || word == "goto";
    case 5: return word == "while" || word == "break";
    case 6: return word == "switch" || word == "return" || word == "sizeof";
    case 7: return word == "default";
    case 8: return word == "continue";
    default: return false;
  }
}

// Reads up to and including the ")" that closes the group whose "(" has been read.
int skip_group(WordFilter& words, Word& word) {
  for (int64_t depth = 1; depth > 0;) {
    if (read_word(words, word) < 0) return -1;
    if (word.first() == '(') ++depth;
    if (word.first() == ')') --depth;
  }
  return 0;
}

// Whether the words before a list of names are a macro's name alone, with no word before it: a
// macro that builds the header of a definition from those names.
bool is_macro_header(const TokenList& declaration) {
  const Token* only = nullptr;
  for (const Token& t : declaration) {
    if (t.length == 0) continue;
    if (only != nullptr) return false;
    only = &t;
  }
  return only != nullptr && is_macro_name(token_texts.view(*only));
}

}  // namespace

// Where "int" goes among a definition's words when none of them gives a type: every identifier-like
// word before the name (its last one that is no type keyword) is one that gives none, such as
// "static"; it goes before the first word that is none of these, a "*" or the name. A declaration
// without a name takes it in front where it is a single word. NO_IMPLICIT_INT where a word gives
// the type.
size_t implicit_int_index(TokenSpan declaration, bool (*no_type)(void* context, std::string_view word), void* context) {
  const char* texts = token_texts.data();
  size_t name = declaration.size();
  while (name-- > 0) {
    Token t = declaration[name];
    if (is_word_char(texts[t.at]) &&
        !is_type_keyword(std::string_view(texts + t.at, t.length))) {
      break;
    }
  }
  if (name == static_cast<size_t>(-1)) {
    size_t words = 0;
    for (Token t : declaration) words += t.length != 0;
    return words < 2 ? 0 : NO_IMPLICIT_INT;
  }
  size_t first_other = name;  // the first word that is no word giving no type
  for (size_t i = name; i-- > 0;) {
    Token t = declaration[i];
    if (t.length == 0) continue;
    if (!is_word_char(texts[t.at])) {
      first_other = i;
    } else {
      std::string_view word(texts + t.at, t.length);
      if (!gives_no_type(word) && !(no_type != nullptr && no_type(context, word))) return NO_IMPLICIT_INT;
    }
  }
  return first_other;
}

void describe_declaration(Definition& found) {
  bool is_static = false;
  bool is_extern = false;
  for (Token t : found.declaration) {
    std::string_view text = token_texts.view(t);
    if (is_word_char(token_texts.first(t))) found.name = text;
    is_static = is_static || text == "static";
    is_extern = is_extern || text == "extern";
  }
  found.storage = is_static ? StorageClass::STATIC
                            : (is_extern ? StorageClass::EXTERN : StorageClass::NONE);
}

namespace {

// The scan itself, built once for a reading that tracks positions and once for one that does
// not, so that the prototypes' reading pays nothing for the conversion's.
template <bool tracked>
void scan(InputStream& in, const ScanSettings& settings, const DefinitionConsumer* consumer) {
  WordFilter words(in, tracked);
  Word word;
  ParseStorage storage;  // parse_parameters' working storage
  TokenList declaration;
  // Where each word of the declaration stands in the input, for a tracked reading (-1 for the
  // words a list that was part of the name gives it, but its "(").
  std::vector<int64_t> begins;
  for (;;) {
    // A new statement, perhaps of words given back to be read again.
    if constexpr (tracked) consumer->statement_begins(consumer->context, next_given_begin(words));
    token_texts.clear();
    token_list_start(declaration);
    begin_statement();
    bool saw_word = false;
    bool counts = true;  // a static function counts only where the settings say so
    bool holds_extern = false;
    int64_t open_brackets = 0;  // "[" not yet closed by "]": an array size is being read
    int64_t statement_begin = -1;
    if constexpr (tracked) begins.clear();

    for (;;) {
      if (read_word(words, word) < 0) return;
      if (tracked && statement_begin < 0) statement_begin = word.begin;
      std::string_view text = word.view();  // compared by length first
      if (text == "typedef") {
        // Read for the names of narrow types it defines, up to its ";" or block.
        read_typedef(words, word);
        break;
      }
      bool is_extern = text == "extern";
      if (is_skipped_statement_word(text) || (is_extern && names_a_language(words, word))) {
        skip_statement(words, word);
        break;
      }
      text = word.view();  // the look-ahead may have moved it
      holds_extern = holds_extern || is_extern;
      if (text == "static" && !settings.static_functions) counts = false;
      if (text == "inline" && !saw_word) continue;
      if (text == ";") break;
      if (text != "(") {
        if (word.first() == '[') ++open_brackets;
        if (word.first() == ']' && open_brackets > 0) --open_brackets;
        token_list_append(declaration, word.data(), word.size());
        if constexpr (tracked) begins.push_back(word.begin);
        saw_word = true;
        continue;
      }

      // The line count already includes the character read after "(".
      int64_t start_line = words.line;
      if (!saw_word || open_brackets > 0) {
        skip_statement(words, word);
        break;
      }
      if (is_statement_keyword(token_texts.view(declaration.back()))) {
        if (skip_group(words, word) == 0) skip_statement(words, word);
        break;
      }
      int64_t list_open = word.begin;
      if constexpr (tracked) consumer->list_opens(consumer->context, list_open);
      ParseStatus status = parse_parameters(words, storage, holds_extern);
      while (status == NAME_PART) {
        // The list was part of the name or of the return type: its words join the declaration,
        // and the next list is read.
        declaration.insert(declaration.end(), storage.parameters.begin() + 1, storage.parameters.end());
        if constexpr (tracked) {
          begins.push_back(list_open);
          begins.resize(declaration.size() - 1, -1);
        }
        list_open = storage.next_list_open;
        if constexpr (tracked) consumer->list_opens(consumer->context, list_open);
        status = parse_parameters(words, storage, holds_extern);
      }
      if (status == NO_DEFINITION) skip_statement(words, word);
      if (status == PARAMETER_LIST && counts && consumer != nullptr) {
        Definition found;
        found.declaration = declaration;
        found.parameters = storage.parameters;
        found.line = start_line;
        found.list_open = list_open;
        found.body_open = storage.body_open;
        found.has_declarations = storage.declarations_read;
        found.names_only = storage.names_only;
        found.list_is_macro = storage.list_is_macro;
        describe_declaration(found);
        found.header_is_macro = storage.names_only && !storage.declarations_read &&
                                is_macro_header(declaration);
        if constexpr (tracked) {
          found.statement_begin = statement_begin;
          if (consumer->body_found != nullptr) consumer->body_found(consumer->context, found.body_open);
          // The source gets the "int" only where the words hold a name: a lone word is no name
          // (int(a) { } would become int int(int a) { }, and that again), and neither is a
          // number (which a literal reads as).
          size_t at = implicit_int_index(declaration, consumer->gives_no_type, consumer->context);
          bool named = false;
          for (Token t : declaration) {
            char first = token_texts.first(t);
            named = named || (is_name_start(first) && !is_type_keyword(token_texts.view(t)));
          }
          // "int" goes before an identifier or a "*", never before another mark (a "}" that the
          // reader took for a word, say) nor before a number or a literal.
          size_t before = at > 0 ? at : 1;  // the word it goes before
          if (at != NO_IMPLICIT_INT && before < declaration.size()) {
            char first = token_texts.first(declaration[before]);
            named = named && (is_name_start(first) || first == '*');
          }
          // The head of the declaration has no place of its own: begins[i] is that of token
          // i + 1, and "int" before the head goes before the first word.
          if (at != NO_IMPLICIT_INT && named && !begins.empty()) found.implicit_int_at = begins[at > 0 ? at - 1 : 0];
        }
        consumer->definition(consumer->context, found);
      }
      break;
    }
  }
}

}  // namespace

void scan_declarations(InputStream& in, const ScanSettings& settings,
                       const DefinitionConsumer* consumer) {
  if (consumer != nullptr && consumer->tracks_positions) {
    scan<true>(in, settings, consumer);
  } else {
    scan<false>(in, settings, consumer);
  }
}
