#include <string>

#include <gtest/gtest.h>

#include "analysis/parameter_parser.h"
#include "analysis/token_list.h"
#include "analysis/word_filter.h"
#include "test_support.h"

namespace {

struct Parsed {
  ParseStatus status;
  std::string parameters;  // the prototype's list, as list_texts shows it
  size_t texts_used;       // what the statement's texts took in the store
};

// Parses `source` as what follows a definition's "(".
Parsed parse(const std::string& source) {
  MemoryInput input(source, 4096);
  WordFilter words(input.in, false);
  ParseStorage storage;
  token_texts.clear();
  size_t start = token_texts.mark();
  ParseStatus status = parse_parameters(words, storage, false);
  Parsed parsed{status, list_texts(storage.parameters), token_texts.mark() - start};
  token_texts.clear();
  return parsed;
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

}  // namespace

// Old-style declarations that bind no parameter give their texts back, so that a definition
// with any number of them is read in the same memory; the declarations that bind keep theirs.
TEST(ParameterParser, DeclarationsThatBindNothingTakeNoLastingRoom) {
  struct Row {
    std::string before, repeated, after;
    std::string parameters;
  };
  const Row rows[] = {
      {"a) ", "int q; ", "{}", "|int||a|"},
      {"a) ", "long q, r; ", "{}", "|int||a|"},
      {"a) int z", ", q", "; {}", "|int||a|"},
      {"a) int z", ", q", ", a; {}", "||||int||a|"},
      {"a, b) char *a; ", "unsigned short q; ", "float b; {}", "||||char|*|a|,||||double|b|"},
      {"a, b) short a", ", q", ", b; {}", "||||int|a|,||||int||b|"},
      {"a) register a; ", "struct s *p, **pp; ", "{}", "|int||||a|"},
  };
  for (const Row& row : rows) {
    Parsed few = parse(row.before + repeated(row.repeated, 10) + row.after);
    Parsed many = parse(row.before + repeated(row.repeated, 10000) + row.after);
    EXPECT_EQ(few.status, PARAMETER_LIST) << row.repeated;
    EXPECT_EQ(many.status, PARAMETER_LIST) << row.repeated;
    EXPECT_EQ(few.parameters, row.parameters) << row.repeated;
    EXPECT_EQ(many.parameters, row.parameters) << row.repeated;
    EXPECT_EQ(many.texts_used, few.texts_used) << row.repeated;
  }
}
