#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conditions/name_table.h"
#include "convert/declarators.h"
#include "convert/source_walker.h"

// What the first reading keeps of an input's declarations of functions, for the second reading to
// make them agree with the run's definitions once every definition is known: each declaration
// statement with a function's declarator in it, and the names that each place of the input knows.
// Memory grows with the number of such declarations and of distinct names, not with the text.

// A parameter that a declaration's list writes as "int" or "double": a narrow type of the
// definition may replace it.
struct WideParameter {
  size_t index;         // its place in the list
  int64_t begin;        // where its first token stands
  int64_t end;          // one past its last
  std::string type;     // "int" or "double"
  std::string name;     // empty where it has none
};

// A function's declarator: its name, followed by its own parameter list.
struct FunctionDeclarator {
  std::string name;
  int64_t name_at = 0;           // where its name stands
  bool macro_after_name = false; // a macro with its group stands where the list would: no list
  // The name of what would be a function's declarator with this one's name first in its list
  // (`FDECL(f, (int))`, `NDECL(f)`): a macro of the run builds this declaration, where it is one.
  std::string built_by;
  bool empty_list = false;       // "()", perhaps with blanks and comments between
  // A name that is no compiler extension with its group, or a mark other than "," and ")",
  // follows its list
  // (`void die() NORETURN;`, `f() = x;`): the analysis may read the list as an old-style one, and
  // would read it otherwise once it held types or an "int" stood before it.
  bool more_after_list = false;
  int64_t list_begin = 0;        // one past its "("
  int64_t list_end = 0;          // where its ")" stands
  int parameters = -1;           // the parameters its list declares; -1 where it cannot be cut
  std::vector<WideParameter> wide;
  // The types its list declares, where it could be read: its own list, or the one in the
  // macro's double parentheses (`f PARAMS ((char c))`).
  bool list_read = false;
  std::vector<std::string> list_types;
  // Where its input first calls the function above it with no declaration of the input's in
  // scope (-1 for nowhere), and the arms of conditionals the calling body stands in (until the
  // plan tells whether a header included above the call declares it; if one does, the call is
  // no such): the call declares it as a function without parameter types, which a list with a
  // narrow type conflicts with.
  int64_t implicit_call_at = -1;
  std::vector<uint32_t> implicit_call_arms;
  // The type that the words before its statement's declarators give, as keyword_type spells it.
  std::string returns;
  // Its list is "()", and a macro of its name with a list of no parameters is defined above it
  // in its input: the list is that macro's call (`extern int YYPARSE_DECL();`, for
  // `yyparse(void)`), and no type can go into it.
  bool name_is_macro = false;
};

// A declaration statement with at least one function's declarator.
struct DeclarationStatement {
  int64_t begin;
  int64_t end;
  bool in_body;            // at the start of a block, not at file level
  bool has_directive;      // a directive line stands among its tokens
  bool after_stray_brace;  // a "}" that closes nothing stands before it
  bool typed;              // a word before its declarators gives the type (or "int" cannot go there)
  int64_t declarators_at;  // where its first declarator begins
  size_t first;            // its declarators, among the input's
  size_t count;
  uint32_t arms_at;        // the arms of conditionals it stands in, among the input's
  uint32_t arms_count;
};

// Names, each with where it is first known: a table while the first reading notes them, then,
// sealed, a sorted array that holds them in a few bytes each until the second reading asks.
class KnownNames {
 public:
  // `name` is known from `offset` on, where it is not known from before. Once sealed, a few more
  // are kept aside: those of the prototypes the conversion writes.
  void note(std::string_view name, int64_t offset);
  // Whether `name` is known before `offset`.
  bool known_before(std::string_view name, int64_t offset) const;
  // Done noting: the table's memory goes; with `keep` false, the names go too.
  void seal(bool keep);
  // Those noted once sealed are forgotten.
  void forget_late() { late_.clear(); }

 private:
  struct Sealed {
    uint64_t hash;
    int64_t known;  // one past where it is first known
    uint32_t at;    // its text in names_
    uint32_t length;
  };
  NameTable<int64_t> table_;  // one past where each is first known (0 is none)
  std::vector<Sealed> sealed_;  // by hash
  std::string names_;
  bool is_sealed_ = false;
  std::vector<std::pair<std::string, int64_t>> late_;  // noted once sealed, with where each is known
};

// Whether declaration statement `s` stands in the header of a definition, from where the
// definition's statement begins to its body's "{" (`definition_bodies`: each body's "{" and where
// its statement begins, by the "{"): its old-style declarations are the definition's, no
// declarations of their own. Asked in the order of the statements, with `next` kept between the
// asks (0 at first).
inline bool in_definition_header(const DeclarationStatement& s,
                                 const std::vector<std::pair<int64_t, int64_t>>& definition_bodies, size_t& next) {
  while (next < definition_bodies.size() && definition_bodies[next].first <= s.begin) ++next;
  if (next == definition_bodies.size()) return false;
  const auto& [body_open, statement_begin] = definition_bodies[next];
  return (statement_begin >= 0 ? statement_begin : body_open) < s.end;
}

// The macros with a parameter list, each with where its "#define" lines stand, in which arms of
// conditionals (as the walk numbers them, with their conditionals' first arms), and its
// parameters: below one, a definition of that name that may be compiled with it, whose list the
// macro's parameters do not take one for one, is the macro's call (`YYPARSE_DECL()` for
// `yyparse(void)`), not a function's; so is one whatever its list where the macro builds the
// header from its arguments (`TPUTS_PROTO(outc, c)` for `int outc(TPUTS_ARG c)`). One that they do take so,
// for a call of a name of its own, reads as a function's wherever the macro stands, its
// declarations too (`regexec(...)` for `__regexec(...)`).
class FunctionMacros {
 public:
  // Where the walk stands: the arms of conditionals, and their conditionals' first arms.
  struct Arms {
    const std::vector<uint32_t>& arms;
    const std::vector<uint32_t>& first_arms;
  };
  // A "#define" of `name` with `parameters` at `offset`, in `at`; `builds_header` where its call
  // builds the header it stands in from its arguments (it calls what an argument names, begins
  // with an argument, or gives its arguments to no call).
  void note(std::string_view name, int64_t offset, const std::vector<std::string>& parameters,
            bool builds_header, Arms at);
  // An "#undef" in `at`: each "#define" above that it is compiled with wherever that one is
  // compiled ends there.
  void forget(std::string_view name, Arms at);
  // Whether the macro `name` may be defined at `offset`, in `at`, for a list of `parameters`
  // that its own do not take one for one.
  bool may_call(std::string_view name, int64_t offset, size_t parameters, Arms at) const;
  // Whether the macro `name` may be defined at `offset`, in `at`, with a list of no parameters:
  // "()" after the name is its call, and nothing can go between.
  bool may_take_nothing(std::string_view name, int64_t offset, Arms at) const;
  void clear() { places_ = {}; }  // its memory too: every input keeps its findings

 private:
  struct Place {
    int64_t offset;
    std::vector<uint32_t> arms;
    std::vector<uint32_t> first_arms;
    size_t parameters;  // named ones, but for "..."
    bool variadic;
    bool builds_header;
  };
  // Whether text at `at` may be compiled below the "#define" at `place`.
  static bool compiled_with(const Place& place, Arms at);
  NameTable<std::vector<Place>> places_;
};

struct FileDeclarations {
  std::vector<DeclarationStatement> statements;  // in the order of their offsets
  std::vector<FunctionDeclarator> declarators;
  std::vector<uint32_t> arms;
  // Each name of the statements at file level (but for the type keywords, which every type may
  // name) and of the macros, and each tag that a statement at file level names outside
  // parentheses, with where the first of them begins: known to what stands after that.
  KnownNames known_names;
  KnownNames known_tags;
  FunctionMacros function_macros;

  // Keeps the function declarators of `statement`, whose `declarators` follow `specifiers`
  // words of storage class and type; besides C's words that give no type, those that
  // `gives_no_type_too` tells of (the run's macros that stand for a storage class) give none.
  void record(const WalkStatement& statement, size_t specifiers, const std::vector<Declarator>& declarators,
              const std::function<bool(std::string_view)>& gives_no_type_too);
  std::span<const uint32_t> arms_of(const DeclarationStatement& s) const {
    return std::span<const uint32_t>(arms).subspan(s.arms_at, s.arms_count);
  }
  // Notes the names and tags that a statement at file level makes known to what follows it.
  void note_names(const WalkStatement& statement);
  // Notes those of `prototype`, which the conversion writes before what stands at `offset`: the
  // next conversion reads them there, so they count as known to it already.
  void note_written(std::string_view prototype, int64_t offset);
  // Forgets what every such prototype made known.
  void forget_written() {
    known_names.forget_late();
    known_tags.forget_late();
  }
  // A macro defined at `offset` is known after it.
  void note_macro(std::string_view name, int64_t offset);
  // Whether every tag and name that `type` names is known before `offset`, here or, where
  // `elsewhere` is given, as it tells of a word (a tag, where its second argument is true).
  bool knows(std::string_view type, int64_t offset,
             const std::function<bool(std::string_view, bool)>* elsewhere = nullptr) const;
  // The first reading is done: what no declaration can ask is let go.
  void seal();
};

// Whether `text`, read as the conversion reads an input, is one declaration statement at file level
// whose declarators declare the function `name` with a parameter list: a prototype the conversion
// writes must read so, or the next conversion would write it again.
bool declares_function(std::string_view text, std::string_view name);
