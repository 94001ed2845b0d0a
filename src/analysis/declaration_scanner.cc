#include "analysis/declaration_scanner.h"

#include <cstdint>
#include <string_view>

#include "analysis/parameter_parser.h"
#include "analysis/token_list.h"
#include "analysis/word_filter.h"
#include "driver/options.h"
#include "output/printer.h"
#include "reader/reader_state.h"

namespace {

// Statements that reach one of these words are passed over up to their ";" or block: declarators
// after a "," or "=", structure bodies and type definitions.
bool is_skipped_statement_word(std::string_view word) {
  return word == "," || word == "{}" || word == "=" || word == "typedef";
}

// The "extern" just read names a language, as in `extern "C"`, where the name's literal reads as
// "0": a block or a declaration for another language's linkage follows.
bool names_a_language(WordFilter& words, Word& word) {
  return peek_word(words, word) == 0 && words.pending.view() == "0";
}

}  // namespace

void scan_declarations(InputStream& in) {
  WordFilter words(in);
  Word word;
  ParameterTable parameters;  // parse_parameters' working storage
  Token* declaration = nullptr;
  for (;;) {
    // A new statement.
    token_list_free(declaration);
    declaration = token_list_new();
    Token* tail = declaration;
    begin_statement();
    bool saw_word = false;
    bool may_print = true;
    bool holds_extern = false;

    for (;;) {
      if (read_word(words, word) < 0) {
        token_list_free(declaration);
        return;
      }
      std::string_view text = word.view();  // compared by length first
      bool is_extern = text == "extern";
      if (is_skipped_statement_word(text) || (is_extern && names_a_language(words, word))) {
        skip_statement(words, word);
        break;
      }
      text = word.view();  // the look-ahead may have moved it
      holds_extern = holds_extern || is_extern;
      if (text == "static" && !options.opt_static) may_print = false;
      if (text == "inline" && !saw_word) continue;
      if (text == ";") break;
      if (text != "(") {
        tail = token_list_append(tail, word.data(), word.size());
        saw_word = true;
        continue;
      }

      // The line count already includes the character read after "(".
      int64_t start_line = reader_state.current_line;
      if (!saw_word) {
        skip_statement(words, word);
        break;
      }
      ParseResult result = parse_parameters(words, parameters, holds_extern);
      while (result.status == NAME_PART) {
        // The list was part of the name: it joins the declaration in its parentheses, and the
        // next list is read.
        tail = token_list_append(tail, "(");
        tail->next = result.parameters->next;
        result.parameters->next = nullptr;
        token_list_free(result.parameters);
        tail = token_list_append(tail, ")");
        result = parse_parameters(words, parameters, holds_extern);
      }
      if (result.status == NO_DEFINITION) skip_statement(words, word);
      if (result.status == PARAMETER_LIST) {
        if (may_print) print_prototype(declaration, result.parameters, start_line);
        token_list_free(result.parameters);
      }
      break;
    }
  }
}
