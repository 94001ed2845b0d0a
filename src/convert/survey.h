#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conditions/name_table.h"
#include "convert/declarators.h"
#include "convert/name_set.h"
#include "convert/run_definitions.h"
#include "convert/source_walker.h"

// What the first reading of an input learns from its walk, beside its definitions: which of its
// functions are called above their definitions with no declaration in scope, and where a
// prototype of each can stand: on a line of its own before the first definition that calls it, and
// after every declaration at file level in the input of a tag or typedef name that its types use
// (a tag that the input only uses, not defines, comes from a header). Where none can, the
// definition stays in old style. Calls are those of the definitions' bodies, and those of the
// macros they use; their arguments are counted.
class Survey {
 public:
  Survey(RunDefinitions& run, size_t file);
  Survey(const Survey&) = delete;
  Survey& operator=(const Survey&) = delete;

  // The listener of the input's walk, the names it reads bodies by, and the walk.
  WalkListener listener();
  WalkNames walk_names() const;
  void watch(const SourceWalker* walker) { walker_ = walker; }
  // After the input's end: the prototypes it needs are added to its edits.
  void finish();

 private:
  struct Call {
    int64_t offset = -1;
    int64_t body = -1;  // the "{" of the body it stands in
  };
  // Each body the walk found, in order: where its "{" stands, and the arms of conditionals it
  // stands in.
  struct BodyPlace {
    int64_t open;
    std::vector<uint32_t> arms;
  };
  // The fewest and the most arguments a function is called with.
  struct Arguments {
    int fewest = -1;
    int most = -1;
  };

  void statement(const WalkStatement* statement);
  void call(std::string_view name, int64_t offset, int arguments);
  void body_opens(int64_t offset);
  void body_ends();
  void define(std::string_view name, int64_t offset, bool function_like, const std::vector<std::string>& parameters,
              std::string_view replacement);
  // The latest of the declarations at file level of the tags and typedef names that `text` (a
  // definition's head or a parameter's type) names, or -1.
  int64_t types_declared_by(std::string_view text) const;
  // The place of the body that opens at `body`, or null for none known.
  const BodyPlace* place_of(int64_t body) const;

  RunDefinitions& run_;
  size_t file_;
  FileFindings& findings_;
  bool is_header_;  // its name ends in ".h": what it declares is known where it is included
  NameSet own_types_;  // the typedef names it declares, where it is no header
  const SourceWalker* walker_ = nullptr;
  std::vector<BodyPlace> body_places_;
  std::vector<int64_t> statement_begins_;  // of every statement at file level, in order
  std::vector<int64_t> statement_leads_;   // beside each, where the comments that lead to it begin
  std::vector<int64_t> hash_statements_;   // of those that open with a "#" (inside a line)
  bool last_in_body_ = false;              // the statement that began last is in a body
  // A statement at file level, by where it begins, in which the walk may have lost its way: from
  // `knot` on, where its tokens first hold a brace, an "=" outside parentheses or a ")" that closes
  // nothing (from its beginning, for one too long to read), and inside each parenthesis group
  // before that (to its end, for one not closed).
  struct Tangle {
    int64_t begin;
    int64_t knot;
    std::vector<std::pair<int64_t, int64_t>> groups;
  };
  std::vector<Tangle> tangled_;
  static bool tangle_of(const WalkStatement& s, Tangle& tangle);
  // The statements at file level, by where they begin, that declare a function.
  std::vector<int64_t> declaring_statements_;
  // Those after a "}" that closes nothing, by where they begin.
  std::vector<int64_t> after_stray_brace_;
  // Where the macro calls that a statement at file level begins with end (`M (x) N (y) int f`:
  // at "int"), by where it begins: for those that begin with one.
  std::vector<std::pair<int64_t, int64_t>> leading_calls_;
  void note_leading_calls(const WalkStatement& s);
  int64_t leading_calls_end(int64_t begin) const;
  // Whether the text of the statement that begins at `holding`, before `offset`, is tangled.
  bool tangled_before(int64_t holding, int64_t offset) const;
  // The beginning of the statement at file level that holds `offset`, as the walk read it.
  int64_t statement_holding(int64_t offset) const;

  size_t definitions_seen_ = 0;       // of the findings' definitions, those whose bodies opened
  size_t definition_bodies_seen_ = 0;
  int64_t body_ = -1;                 // the "{" of the body being walked
  bool in_definition_ = false;        // the body being walked is a definition's
  // What the walk found of each name: one table, so that a call looks its name up once.
  struct Facts {
    bool defined = false;        // a function defined above
    int64_t declared_at = -1;    // the first declaration of it at file level
    int64_t body_declared = -1;  // the body that declares it last, by where it opens
    Call first_call;             // the first call not in the scope of a declaration
    // How many of the arms of conditionals that the definition making the first call stands in
    // every later such call's definition stands in too (all, for none).
    size_t first_call_shared = SIZE_MAX;
    size_t first_call_place = 0;  // of body_places_, the first call's
    Call first_use;              // the first call, declared or not: a macro's use expands all the same
    Arguments arguments;         // of every call
  };
  NameTable<Facts> names_;
  std::vector<Declarator> declarators_;  // of the statement being read, kept for their storage
  std::vector<std::string_view> macro_calls_;  // of the "#define" line being read, likewise
  std::vector<std::string_view> macro_opens_;  // the calls open at a place of that line's text
  // The declarations at file level of tags and of typedef names, each with its statement's
  // place: a definition's header is none, and only once every definition is known can they be
  // told apart.
  struct TypeDeclaration {
    std::string name;
    bool tag;
    int64_t begin;
    int64_t end;
  };
  std::vector<TypeDeclaration> type_declarations_;
  NameTable<int64_t> tags_;           // the last declaration at file level of each tag
  NameTable<int64_t> typedefs_;       // and of each typedef name
};
