#include "output/printer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "language/c_words.h"
#include "output/writer.h"

namespace {

// The fixed texts of the output. The macro name is always written between them, as data.
constexpr const char* HEADER_IF = "#if defined(__STDC__) || defined(__cplusplus)\n# define ";
constexpr const char* HEADER_KEEP = "(s) s\n#else\n# define ";
constexpr const char* HEADER_DROP = "(s) ()\n#endif\n\n";
constexpr const char* TRAILER = "\n#undef ";

// Letters, digits and "_", by byte.
constexpr auto identifier_bytes = [] {
  struct Table {
    bool at[256];
  } table{};
  for (int c = 'a'; c <= 'z'; ++c) table.at[c] = table.at[c - 'a' + 'A'] = true;
  for (int c = '0'; c <= '9'; ++c) table.at[c] = true;
  table.at[static_cast<unsigned char>('_')] = true;
  return table;
}();

bool is_identifier_like(char first) { return identifier_bytes.at[static_cast<unsigned char>(first)]; }

// Writes a blank where one is due, then the token's text. Most texts are short: with room in the
// buffer, the blank is written in any case and kept only when due, and the text is copied as one
// fixed piece of the store (see TokenTexts::ROOM), so that neither depends on a branch.
// `texts` is the store's data().
void output_token(const char* texts, Token token, bool space_due) {
  size_t length = token.length;
  const char* text = texts + token.at;
  if (length <= TokenTexts::ROOM &&
      static_cast<size_t>(output_limit - output_cursor) >= 1 + TokenTexts::ROOM) {
    *output_cursor = ' ';
    output_cursor += space_due;
    memcpy(output_cursor, text, TokenTexts::ROOM);
    output_cursor += length;
    return;
  }
  if (space_due) output_char(' ');
  output_bytes(text, length);
}

// With -x a parameter's name is left out: a word that is not a type keyword and ends the list or
// stands before a "," or a "[".
bool is_omitted_name(const char* texts, TokenSpan list, size_t i) {
  Token token = list[i];
  if (!is_identifier_like(texts[token.at]) ||
      is_type_keyword(std::string_view(texts + token.at, token.length)))
    return false;
  if (i + 1 == list.size()) return true;
  char next = texts[list[i + 1].at];
  return next == ',' || next == '[';
}

// The line number in front of a prototype, as "/*%8" PRId64 " */ " would print it: right-aligned
// in eight columns, wider when it needs more. Written by hand, since snprintf costs more than the
// rest of the line. Returns the length; `out` must hold 26 bytes.
size_t format_line_number(char* out, int64_t line) {
  char digits[20];  // backwards, the sign last
  size_t count = 0;
  uint64_t magnitude = line < 0 ? 0 - static_cast<uint64_t>(line) : static_cast<uint64_t>(line);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (line < 0) digits[count++] = '-';
  size_t length = 0;
  out[length++] = '/';
  out[length++] = '*';
  for (size_t width = count; width < 8; ++width) out[length++] = ' ';
  while (count > 0) out[length++] = digits[--count];
  memcpy(out + length, " */ ", 4);
  return length + 4;
}

}  // namespace

void print_macro_header(const PrototypeStyle& style) {
  if (!style.use_macro || !style.macro_definition) return;
  output_text(HEADER_IF);
  output_text(style.macro);
  output_text(HEADER_KEEP);
  output_text(style.macro);
  output_text(HEADER_DROP);
}

void print_file_banner(const char* file_name) {
  output_text("\n/* ");
  output_text(file_name);
  output_text(" */\n");
}

void print_macro_trailer(const PrototypeStyle& style) {
  if (!style.use_macro || !style.macro_definition) return;
  output_text(TRAILER);
  output_text(style.macro);
  output_char('\n');
}

void print_prototype(const PrototypeStyle& style, const Definition& found) {
  if (found.header_is_macro) return;  // a macro builds its header: it declares nothing known
  if (style.line_numbers) {
    char number[32];
    output_bytes(number, format_line_number(number, found.line));
  }

  const char* texts = token_texts.data();
  if (style.extern_keyword && found.storage == StorageClass::NONE) output_text("extern ");

  // A blank goes before a word when the word written before it was identifier-like.
  TokenSpan declaration = found.declaration;
  size_t implicit_int = implicit_int_index(declaration);
  bool space_due = false;
  for (size_t i = 0; i < declaration.size(); ++i) {
    if (i == implicit_int) {
      output_token(texts, TokenTexts::INT, space_due);
      space_due = true;
    }
    Token t = declaration[i];
    output_token(texts, t, space_due);
    space_due = is_identifier_like(texts[t.at]);
  }

  if (style.use_macro) {
    output_char(' ');
    output_text(style.macro);
    output_text("((");
  } else {
    output_char('(');
  }

  // In the parameter list a "," is followed by a blank, and no blank ever goes before "," or "[".
  TokenSpan parameters = found.parameters;
  space_due = false;
  for (size_t i = 0; i < parameters.size(); ++i) {
    Token t = parameters[i];
    char first = texts[t.at];
    if (style.omit_names && !found.list_is_macro && is_omitted_name(texts, parameters, i)) continue;
    if (first == ',') {
      output_token(texts, t, false);
      space_due = true;
    } else if (first == '[') {
      output_token(texts, t, false);
      space_due = false;
    } else {
      output_token(texts, t, space_due);
      space_due = is_identifier_like(first);
    }
  }
  output_text(style.use_macro ? "));\n" : ");\n");
}

namespace {

void print_found(void* style, const Definition& found) {
  print_prototype(*static_cast<const PrototypeStyle*>(style), found);
}

}  // namespace

DefinitionConsumer prototype_printer(const PrototypeStyle& style) {
  DefinitionConsumer consumer;
  consumer.context = const_cast<PrototypeStyle*>(&style);
  consumer.definition = print_found;
  return consumer;
}
