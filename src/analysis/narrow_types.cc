#include "analysis/narrow_types.h"

#include "language/char_classes.h"

NarrowTypes narrow_types;

namespace {

bool is_identifier_like(const Word& word) {
  return is_word_char(word.first());
}

bool is_qualifier(std::string_view word) { return word == "const" || word == "volatile"; }

bool is_small_integer_word(std::string_view word) { return word == "char" || word == "short"; }

bool is_integer_spelling_word(std::string_view word) {
  return is_small_integer_word(word) || word == "int" || word == "signed" || word == "unsigned" ||
         is_qualifier(word);
}

// What the type words of a typedef add up to, gathered one word at a time, so that a typedef of
// any length is read in constant memory.
struct TypeWords {
  bool integer_spelling_only = true;  // every word is an integer type word or a qualifier
  bool small_integer = false;         // "char" or "short" among them
  size_t others = 0;                  // words other than qualifiers
  std::string other;                  // the first of those

  void add(std::string_view word) {
    integer_spelling_only = integer_spelling_only && is_integer_spelling_word(word);
    small_integer = small_integer || is_small_integer_word(word);
    if (is_qualifier(word)) return;
    if (others++ == 0) other.assign(word);
  }
  NarrowKind kind() const {
    if (integer_spelling_only && small_integer) return NarrowKind::INT;
    if (others != 1) return NarrowKind::NONE;
    if (other == "float") return NarrowKind::FLOAT;
    // One narrow name with qualifiers stands for what that name stands for.
    return narrow_types.kind_of(other);
  }
};

}  // namespace

NarrowKind NarrowTypes::kind_of(std::string_view name) const {
  if (held_ == 0) return NarrowKind::NONE;
  const NarrowKind* kind = kinds_.find(name, NameTable<NarrowKind>::hash_of(name));
  return kind != nullptr ? *kind : NarrowKind::NONE;
}

void NarrowTypes::learn(std::string_view name, NarrowKind kind) {
  if (name.empty()) return;
  uint64_t hash = NameTable<NarrowKind>::hash_of(name);
  NarrowKind* known = kinds_.find(name, hash);
  if (kind == NarrowKind::NONE && known == nullptr) return;  // only what is held is dropped
  NarrowKind& entry = known != nullptr ? *known : kinds_.at(name, hash);
  if (entry == NarrowKind::NONE && kind != NarrowKind::NONE) ++held_;
  if (entry != NarrowKind::NONE && kind == NarrowKind::NONE) --held_;
  entry = kind;
}

void NarrowTypes::clear() {
  kinds_.clear();
  held_ = 0;
}

int read_typedef(WordFilter& words, Word& word) {
  // The first declarator's identifier-like words run up to its name, its last; the words before
  // the first word that is not identifier-like are the type words of every declarator. The word
  // read last is held back until the next shows whether it was the name.
  TypeWords type;
  std::string held;
  bool holding = false;
  bool first_declarator = true;
  bool plain = true;            // the declarator read so far is identifier-like words only
  size_t declarator_words = 0;  // in a later declarator
  int64_t depth = 0;
  for (;;) {
    if (read_word(words, word) < 0) return -1;
    char c = word.first();
    if (c == '{') return 0;  // a structure's or an enumeration's body: nothing is learnt
    bool ends_declarator = (c == ';') || (c == ',' && depth == 0);
    if (ends_declarator) {
      if (first_declarator) {
        if (plain && holding) narrow_types.learn(held, type.kind());
        first_declarator = false;
      } else if (plain && declarator_words == 1) {
        narrow_types.learn(held, type.kind());
      }
      if (c == ';') return 0;
      plain = true;
      holding = false;
      declarator_words = 0;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (!plain) continue;
    if (!is_identifier_like(word)) {
      // The type words end here; what stands before this word in the first declarator is the
      // last of them, not a name.
      if (first_declarator && holding) type.add(held);
      plain = false;
      continue;
    }
    if (first_declarator) {
      if (holding) type.add(held);
    } else {
      ++declarator_words;
    }
    held.assign(word.data(), word.size());
    holding = true;
  }
}
