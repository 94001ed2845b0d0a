// Checks that the words read again after a glued macro call are read as the same words are
// straight from the input: a new-style definition with a type before its name (two words or more
// before the groups that end its header, as an open declaration counts them) reads the same after
// "M (x)" and a newline as after a newline alone. Its prototypes must be the same bytes, line
// numbers included (the newline keeps them the same), and so must its conversion, but for the
// call itself, for the "int" that the source gets where no word gives the type (after a call,
// whose words may well give it, none is written) and for the prototypes written before the
// statement that holds the definition, the call's words and all; and so must the messages about
// what is left in old style.
//
// A definition in an arm of a conditional may be read otherwise after the call, whose statement
// is still open when the conditional opens; inputs with a "#" are not checked, and neither are
// those that use the call's words, which are names known after it.
//
// Input layout: byte 0 chooses the options (bit 0 -s, 1 -n, 2 -x, 3 -e, 4 -A), which build of the
// bulk scans reads (bit 5), and how the rest is read (bit 6): as text, checked from its start and
// from each line start, or as the pieces of a definition, one piece a byte, to which a body is
// added.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/declaration_scanner.h"
#include "analysis/narrow_types.h"
#include "analysis/parameter_parser.h"
#include "analysis/word_filter.h"
#include "convert/conversion.h"
#include "fuzz_support.h"
#include "language/char_classes.h"
#include "output/printer.h"
#include "output/writer.h"
#include "reader/char_reader.h"
#include "reader/reader_state.h"

namespace {

MemoryOutput* output = nullptr;
PrototypeStyle style;
ScanSettings settings;

// Prints what it is handed, and notes whether a definition came from the first statement.
struct Recorder {
  bool first_statement_defines = false;
};

void record(void* self, const Definition& found) {
  if (reader_state.statement == 1) static_cast<Recorder*>(self)->first_statement_defines = true;
  print_prototype(style, found);
}

std::string prototypes_of(const std::string& text, Recorder& recorder) {
  output->clear();
  narrow_types.clear();
  FuzzInput input(reinterpret_cast<const uint8_t*>(text.data()), text.size(), text.size() + 2);
  macro_table.start_input();
  DefinitionConsumer consumer;
  consumer.context = &recorder;
  consumer.definition = record;
  scan_declarations(input.in, settings, &consumer);
  flush_output();
  return output->written();
}

// The conversion of `text`, alone in its run, and its messages in `messages`.
std::string conversion_of(const std::string& text, std::string& messages) {
  narrow_types.clear();
  char* buffer = nullptr;
  size_t length = 0;
  FILE* stream = open_memstream(&buffer, &length);
  if (stream == nullptr) abort();
  int fd = memory_file(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  std::vector<unsigned char> input(text.size() + 2);
  Conversion conversion(1);
  if (conversion.learn(0, "", fd, input.data(), input.size()) != 0) abort();
  conversion.plan();
  output->clear();
  if (lseek(fd, 0, SEEK_SET) != 0) abort();
  if (conversion.write(0, fd, "fuzz", stream, input.data(), input.size(), true, false) != 0) abort();
  flush_output();
  close(fd);
  fclose(stream);
  messages.assign(buffer, length);
  free(buffer);
  return output->written();
}

// Whether the words of `definition` up to its body have the shape of a definition that a glued
// call's open declaration gives back to be read again: an identifier-like word first, no ";"
// before the body, and a group at the end with two words or more before the groups that end it.
bool has_the_shape(const std::string& definition) {
  FuzzInput input(reinterpret_cast<const uint8_t*>(definition.data()), definition.size(),
                  definition.size() + 2);
  WordFilter words(input.in, false);
  static OpenDeclaration open;
  open.start();
  Word word;
  for (bool first = true;; first = false) {
    if (read_word(words, word) < 0) return false;
    if (first && !is_word_char(word.first())) return false;
    if (word.first() == ';') return false;
    if (word.view() == "{}") break;
    open.add(word, words.line);
  }
  return open.ends_with_group() && open.words_before_chain >= 2;
}

// Whether `text` is `full` with one `int` left out: the source gets no "int" before a definition
// that words taken for a glued call stand before, as they may give its type. The source writes it
// as "int ", or " int " right after a word.
bool lacks_only_an_int(const std::string& text, const std::string& full, std::string_view int_);

bool lacks_only_an_int(const std::string& text, const std::string& full) {
  return lacks_only_an_int(text, full, "int ") || lacks_only_an_int(text, full, " int ");
}

bool lacks_only_an_int(const std::string& text, const std::string& full, std::string_view int_) {
  size_t n = int_.size();
  if (full.size() != text.size() + n) return false;
  size_t at = 0;
  while (at < text.size() && text[at] == full[at]) ++at;
  for (size_t from = at >= n ? at - n : 0; from <= at; ++from) {
    if (full.compare(from, n, int_) == 0 && full.compare(0, from, text, 0, from) == 0 &&
        full.compare(from + n, std::string::npos, text, from, std::string::npos) == 0) {
      return true;
    }
  }
  return false;
}

// Whether `glued` is `alone` (which begins with its newline) with the prototypes written on lines
// of their own before the definition moved before the call: they go before the statement that
// holds the calling definition, and the call's words are part of it. Where a prototype's line
// begins (and so which newlines and copied indentation are written around it, and whether its
// line ends as a line with a carriage return before it does) may differ: blanks, carriage
// returns and newlines are not compared.
bool prototypes_before_the_call(const std::string& glued, const std::string& alone) {
  size_t call = glued.find("M (x)\n");
  if (call == std::string::npos || call < 2 || glued[call - 1] != '\n' || glued[call - 2] != ';') return false;
  std::vector<std::string> prototypes;
  for (size_t at = 0; at < call;) {
    size_t end = glued.find('\n', at);
    prototypes.push_back(glued.substr(at, end - at));
    at = end + 1;
  }
  auto without_blanks = [](const std::string& text) {
    std::string kept;
    for (char c : text) {
      if (c != '\n' && c != '\r' && c != ' ' && c != '\t') kept += c;
    }
    return kept;
  };
  std::string rest = alone;
  for (const std::string& line : prototypes) {
    size_t at = rest.find(line);
    if (at == std::string::npos) return false;
    rest.erase(at, line.size());
  }
  std::string alone_rest = without_blanks(rest);
  std::string glued_rest = without_blanks(glued.substr(call + 6));
  return glued_rest == alone_rest || lacks_only_an_int(glued_rest, alone_rest, "int");
}

// Whether `text` holds the name `name` as a word of its own: the call's words are names known
// to what follows them, and a type that uses one is declared only after the call.
bool holds_word(std::string_view text, std::string_view name) {
  for (size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
    size_t end = at + name.size();
    if ((at == 0 || !is_word_char(text[at - 1])) && (end == text.size() || !is_word_char(text[end]))) return true;
  }
  return false;
}

void check(std::string_view definition) {
  if (definition.find('#') != std::string_view::npos) return;
  if (holds_word(definition, "M") || holds_word(definition, "x")) return;
  std::string alone = "\n" + std::string(definition);
  std::string glued = "M (x)\n" + std::string(definition);
  Recorder first_reading;
  std::string expected = prototypes_of(alone, first_reading);
  if (!first_reading.first_statement_defines || !has_the_shape(std::string(definition))) return;
  Recorder again;
  if (prototypes_of(glued, again) != expected) abort();
  std::string messages_alone, messages_glued;
  std::string converted = conversion_of(alone, messages_alone);
  std::string glued_converted = conversion_of(glued, messages_glued);
  if (glued_converted != "M (x)" + converted && !lacks_only_an_int(glued_converted, "M (x)" + converted) &&
      !prototypes_before_the_call(glued_converted, converted)) {
    abort();
  }
  if (messages_glued != messages_alone) abort();
}

// The pieces that a definition is made of, one chosen by each byte.
constexpr std::string_view PIECES[] = {
    "int ",        "char ",       "*",           "f",         "g ",         "(",
    ")",           ", ",          "a",           "b ",        "void",       "...",
    "extern ",     "static ",     "inline ",     "register ", "struct s ",  "unsigned ",
    "__attribute__", "__attribute__ ((y)) ", "__declspec", "__declspec(dllexport) ", "__asm__",
    "__asm (\"y\") ", "__attribute", std::string_view("\0", 1), " ", "\n",
    "/* c */",     "// c\n",      "[",           "]",         "[4]",        "M_DECL (y) ",
    "0",           "\"s\"",       "'c'",         "=",         "(*",         "(int)",
    "__inline ",   "const ",      "FAR ",        "ElfW(Addr) ", "(()",        "\\\n",
};
constexpr size_t PIECE_COUNT = sizeof PIECES / sizeof PIECES[0];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  output = new MemoryOutput;
  set_output_descriptor(output->fd());
  configure_conditions(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  uint8_t choice = data[0];
  settings.static_functions = choice & 1;
  style = PrototypeStyle{};
  style.line_numbers = choice & 2;
  style.omit_names = choice & 4;
  style.extern_keyword = choice & 8;
  style.use_macro = !(choice & 16);
  use_wide_scans(choice & 32);
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (choice & 64) {
    std::string definition;
    for (char c : text) definition += PIECES[static_cast<unsigned char>(c) % PIECE_COUNT];
    check(definition + " { }\n");
    return 0;
  }
  check(text);
  int line_starts = 0;
  for (size_t at = text.find('\n'); at != std::string_view::npos && line_starts < 16;
       at = text.find('\n', at + 1), ++line_starts) {
    check(text.substr(at + 1));
  }
  return 0;
}
