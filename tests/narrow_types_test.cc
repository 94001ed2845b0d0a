#include "analysis/narrow_types.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "t" and the number, built without the string concatenation that GCC 12 warns about at -O3.
std::string name(int i) {
  std::string text = "t";
  text += std::to_string(i);
  return text;
}

TEST(NarrowTypes, LearnsDropsAndRelearnsManyNames) {
  NarrowTypes table;
  EXPECT_EQ(table.kind_of("x"), NarrowKind::NONE);
  table.learn("x", NarrowKind::NONE);  // dropping what is not held changes nothing
  EXPECT_EQ(table.size(), 0u);
  // Enough names to make the table grow several times, with drops in between.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 5000; ++i) {
      table.learn(name(i), i % 2 ? NarrowKind::FLOAT : NarrowKind::INT);
    }
    for (int i = 0; i < 5000; i += 3) table.learn(name(i), NarrowKind::NONE);
  }
  size_t held = 0;
  for (int i = 0; i < 5000; ++i) {
    NarrowKind expected = i % 3 == 0 ? NarrowKind::NONE : i % 2 ? NarrowKind::FLOAT : NarrowKind::INT;
    EXPECT_EQ(table.kind_of(name(i)), expected) << name(i);
    held += expected != NarrowKind::NONE;
  }
  EXPECT_EQ(table.size(), held);
  EXPECT_EQ(table.kind_of("t5000"), NarrowKind::NONE);
  EXPECT_EQ(table.kind_of(""), NarrowKind::NONE);
  table.clear();
  EXPECT_EQ(table.kind_of("t1"), NarrowKind::NONE);
  EXPECT_EQ(table.size(), 0u);
}

}  // namespace
