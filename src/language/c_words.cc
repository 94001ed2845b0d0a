#include "language/c_words.h"

#include "language/char_classes.h"

namespace {

constexpr std::string_view TYPE_KEYWORDS[] = {"char",  "const",    "double", "enum",    "float",
                                              "int",   "long",     "short",  "signed",  "struct",
                                              "union", "unsigned", "void",   "volatile"};

}  // namespace

bool is_type_keyword(std::string_view word) {
  for (std::string_view keyword : TYPE_KEYWORDS) {
    if (word == keyword) return true;
  }
  return false;
}

bool gives_no_type(std::string_view word) {
  switch (word.size()) {
    case 4: return word == "auto";
    case 5: return word == "const";
    case 6: return word == "static" || word == "extern" || word == "inline";
    case 8: return word == "register" || word == "volatile" || word == "__inline";
    case 9: return word == "_Noreturn";
    case 10: return word == "__inline__";
    default: return false;
  }
}

bool is_macro_name(std::string_view word) {
  if (word.size() < 2) return false;
  for (char c : word) {
    if (!char_classes.word[static_cast<unsigned char>(c)] || (c >= 'a' && c <= 'z')) return false;
  }
  return true;
}
