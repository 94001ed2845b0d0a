#include "language/c_words.h"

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
