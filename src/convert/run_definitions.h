#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conditions/name_table.h"
#include "convert/converter.h"
#include "convert/name_set.h"

class IncludedHeaders;

// What the whole run of a conversion defines, learnt from every input before any is written: the
// functions, by name, with what each definition declares once converted; the calls that macros
// make (a macro that calls a function calls it wherever it is used); and the typedef names.
// Memory grows with the number of definitions, macros and typedefs, not with the input.

// A definition of the run: input `file`'s definition number `index`.
struct DefinitionPlace {
  size_t file;
  size_t index;
};

// What a declaration in an input goes by.
struct DefinitionLookup {
  enum Outcome {
    NONE,       // the run defines no such function where the input sees it
    FOUND,      // `definition` it is, or all the definitions agree with it
    DISAGREE,   // several definitions, which declare different parameters
    OLD_STYLE,  // its definition stays in old style: what it declares is not known
    DECLARES_NOTHING,  // in prototype form, it gives no declaration its types (`declares_nothing` tells why)
    RETURNS_OTHERWISE, // each returns another type than the declaration gives: it declares another
  };
  Outcome outcome = NONE;
  const FileDefinition* definition = nullptr;
};

// For each definition of `file`, where the last edit that rewrites its header's bytes begins, or
// -1 where none does (in prototype form as written, or left).
std::vector<int64_t> header_rewrites(const FileFindings& file);

class RunDefinitions {
 public:
  // The findings of each input, by the input's number.
  std::vector<FileFindings> files;

  // Learns input `file`'s definitions from its findings.
  void learn(size_t file);
  // The definition a declaration of `name` in input `file` goes by: one in the file itself counts
  // first, then the non-static ones of the other inputs (see for_each_place_seen). One that returns
  // another type than `returns` (keyword_type's spelling of the declaration's) is another's.
  DefinitionLookup lookup(std::string_view name, size_t file, IncludedHeaders* headers = nullptr,
                          std::string_view returns = "?") const;

  // Whether a declaration of `name` in input `file`, in `arms`, may be compiled where the one
  // definition it goes by is not: one that is no static one, which stands in a conditional's arm
  // that the declaration is not in (in its own input, or in any, in another), such as a
  // replacement of a library's function for the systems that have none (`#ifndef BSD`). There the
  // declaration declares what another defines, which a library's header may declare otherwise.
  bool may_be_absent(std::string_view name, size_t file, std::span<const uint32_t> arms,
                     IncludedHeaders* headers = nullptr) const;
  // An input that does not define `name` calls it with `fewest` to `most` arguments.
  void add_calls(std::string_view name, int fewest, int most);
  // After every input was learnt, the plan in three steps. First, each definition that its calls,
  // or the lack of a place for its prototype, keep in old style is kept so (its edits dropped,
  // with a message), and so is one that is the call of a macro of a header included above it; one
  // that a header of the run declares, included above its first call, needs no prototype.
  void plan_definitions();
  // Then, while any is left: the names of the definitions rewritten with a type that a
  // declaration the second reading leaves as it is may not match: a narrow parameter type (char,
  // short, float, or a typedef name of one), which the declaration may give promoted (a macro
  // builds one: `int lowc __P((int));`); or a pointer whose target's qualifiers a prototype
  // gives otherwise (`DIR *` where the definition says `const DIR *`).
  NameSet rewrites_to_match() const;
  // Those of them that `declarator`, in a declaration of input `file` left as it is written, goes
  // by are kept in old style, but where its list matches them: a declaration that gives a
  // promoted type, or none, or other qualifiers, agrees with an old-style definition alone.
  // Returns whether any was.
  // Other qualifiers count where the declaration may be compiled with the definition: in its
  // input, or in a header that its input may include, as `headers` tells. The message tells
  // where the declaration is left for a call with no declaration in scope (`below_a_call`),
  // which declares the function without parameter types.
  bool keep_unmatched_definitions(const FunctionDeclarator& declarator, size_t file, bool below_a_call,
                                  IncludedHeaders& headers);
  // With `noted`, what the prototypes that the plan so far writes in input `file` make known is
  // noted, as for the second reading; without, it is forgotten again.
  void note_prototypes(size_t file, bool noted);
  // Last, the prototypes of the definitions that are called above them are added to their
  // inputs' edits.
  void plan_prototypes();

  // Input `file`, a header, declares `name` at file level as what a type may name: a typedef
  // name or a macro without parameters, or (with `tag`) a tag. A file that includes it above a
  // declaration knows the name there.
  void note_header_type(std::string_view name, bool tag, size_t file);
  // The headers that declare `name` so (null for none).
  const std::vector<uint32_t>* headers_declaring(std::string_view name, bool tag) const;
  // Input `file` defines a macro `name` with a parameter list whose call builds the header it
  // stands in from its arguments: a definition of that name that reads as such a call, or below
  // an include of that input, is the macro's call.
  void note_header_macro(std::string_view name, size_t file);
  // A macro's replacement text calls `callee`, as input `file` (a header, where `header`) defines
  // it.
  void add_macro_call(std::string_view macro, std::string_view callee, size_t file, bool header);
  // The functions that a use of `macro` in input `file` calls, through the macros it uses too:
  // those that a header of the run or `file` itself defines, not another source's, which no
  // compiler sees there (ANY_INPUT: those of every input).
  void calls_of_macro(std::string_view macro, std::vector<std::string>& callees, size_t file = ANY_INPUT) const;
  // Whether `name` is a macro whose replacement calls a function, that input `file` sees so.
  bool is_macro(std::string_view name, size_t file = ANY_INPUT) const;
  // Whether some input of the run defines a macro `name`.
  bool defines_macro(std::string_view name) const;
  // A macro is defined with `replacement`, with a parameter list where `function_like`: one that
  // stands for "register" (or nothing, in other arms) is a storage class, which a parameter's
  // type leaves out.
  void note_macro_definition(std::string_view name, bool function_like, std::string_view replacement);
  // What a typedef name (its declarator the name alone) or a macro without parameters (`macro`,
  // defined in input `file`) stands for: `words`, or "*" for a pointer, array or function type.
  // Past a few that differ, it stands for what is not known.
  void note_type_words(std::string_view name, std::string_view words, bool macro, size_t file);
  // `type` with each word that a macro without parameters of input `file` stands for spelt out as
  // what it stands for (each of its definitions), storage class words left out; empty where no
  // such word is in it. A type that names `YYSTYPE` names what that macro stands for too.
  std::string macro_expansion(std::string_view type, size_t file) const;
  // Whether a parameter declared with `type` may be one that the default argument promotions
  // widen: a narrow type, a typedef name or macro that stands for one (`typedef schar xchar;`,
  // whatever order the headers come in), or a name of no type the run knows, which a header it
  // does not read may define so. Words that stand for nothing (`xchar UNUSED`) are passed over.
  bool may_be_narrow(std::string_view type) const;
  // The type that the default argument promotions make of a parameter declared with `type`, its
  // typedef names and macros of one definition spelt out (`REAL`, with `#define REAL float`,
  // gives "double"); empty where they change nothing.
  std::string promoted(std::string_view type) const;
  // Whether two parameter types are the same once the typedef names and macros of the run that
  // stand for one type's words are spelled out (`bool` and `phbool`, both macros for "char").
  bool same_type(std::string_view a, std::string_view b) const;
  // Whether `declarator`, left as it is written, agrees with a definition that declares `types` in
  // prototype form as far as their narrow types go: its list gives each of them.
  bool keeps_narrow_types(const FunctionDeclarator& declarator, const std::vector<std::string>& types) const;

  // Whether `declarator`'s list gives the parameters `types` but for what qualifies a pointer's
  // target, which it gives one of them otherwise.
  bool qualifies_otherwise(const FunctionDeclarator& declarator, const std::vector<std::string>& types) const;

  // The parameter list that declares `types`, without names, as a declaration or a prototype
  // writes it ("void" for none), the storage class macros left out.
  std::string declared_types(const std::vector<std::string>& types) const;

  // The typedef names of the run, and those of its headers alone (a source's own are known
  // only there).
  NameSet type_names;
  NameSet header_type_names;
  // Input `file` may use `name` as a value, not a call (`prevfwdfn = m_fch;`), an argument of a
  // call of `callee` where that is not empty: a function so named has its address taken, which
  // a pointer's type without parameters, or with promoted ones, may hold. ANY_INPUT for `file`:
  // a macro's replacement text uses it, wherever the macro is used.
  static constexpr uint32_t ANY_INPUT = UINT32_MAX;
  void note_value(std::string_view name, std::string_view callee, uint32_t file);
  // A macro without parameters stands for the lone name `name`: a value that uses the macro uses
  // that name.
  void note_renaming(std::string_view macro, std::string_view name);
  // Whether some input may use `name` as a value, itself or through such macros.
  bool used_as_value(std::string_view name) const;
  // A function that some input passes `name` to, itself or through such macros, where a function
  // of that name may be known (a name that nothing there declares as a function is another's, a
  // variable's), and that may take a pointer to a function of other parameter types than `types`
  // (those of a definition): where the callee's parameter is a pointer with a prototype,
  // it holds one that a function without one agrees with, and none that names other types. Empty
  // where there is none.
  std::string passed_to_other_types(std::string_view name, const std::vector<std::string>& types, IncludedHeaders& headers) const;
  // Whether `callee` takes a pointer to a function of parameter types `types`, as far as the run
  // knows it: a function of the C library whose pointer's types are known and are those; one of
  // the run whose parameters are no pointers to functions with prototypes, or one is of those
  // types; a macro whose replacement calls only such functions. `depth` counts the macros.
  bool takes_function(std::string_view callee, const std::string& types, int depth) const;
  // Whether `word` is a name that no type has: no keyword, nor a typedef name or macro of the run.
  bool names_no_type(std::string_view word) const;
  // Whether `word` is a macro without parameters of the run, and no typedef name, each of whose
  // definitions stands for nothing, attributes, or words that give no type (`#define PUBLIC`,
  // `#define PRIVATE static`): before a definition's name, it gives it no type. A type keyword
  // never does: where a macro takes it away (`#define int`, `#define char`), the "int" written
  // would go with it, or follow a type in the other arm (`char int`).
  bool stands_for_no_type(std::string_view word) const;
  // The macros that stand for something other than the words that open a declaration (an "if",
  // a call): a statement in a body that opens with one is no declaration.
  NameSet statement_macros;
  // The macros without parameters that every definition so far makes stand for nothing
  // (`#define CTX_STORE`): in a body, such a macro is none of a declaration's names, and the
  // words after it may be an expression's (`CTX_STORE parser_init(p);` calls).
  NameSet empty_macros;

 private:
  // Calls `visit` with each definition of `name` that a declaration in input `file` goes by: those
  // of the input itself, or else the non-static ones of the others, or else, where `headers` is
  // given, the static ones of the inputs that include it (a header's `static int lowc();`
  // declares its includer's `static lowc(c) char c;`); `visit` returns whether to go on.
  template <typename Visit>
  void for_each_place_seen(std::string_view name, size_t file, IncludedHeaders* headers, Visit visit) const {
    const std::vector<DefinitionPlace>* places = by_name_.find(name, NameTable<std::vector<DefinitionPlace>>::hash_of(name));
    if (places == nullptr) return;
    bool own = false;
    bool shared = false;
    for (const DefinitionPlace& p : *places) {
      own = own || p.file == file;
      shared = shared || !files[p.file].definitions[p.index].is_static;
    }
    for (const DefinitionPlace& p : *places) {
      bool is_static = files[p.file].definitions[p.index].is_static;
      if (own ? p.file != file : shared ? is_static : !included_by(p.file, file, headers)) continue;
      if (!visit(p)) return;
    }
  }
  // Whether input `includer` includes input `file`, as far as `headers` (where not null) tell.
  static bool included_by(size_t includer, size_t file, IncludedHeaders* headers);
  void keep_old_style(size_t file, size_t index, const std::string& reason);
  // Input `file`'s definition `index`, whose list is the name of a macro without parameters
  // alone, stays as it is written, and declares that list.
  void keep_list_macro(size_t file, size_t index);
  // Whether input `file`'s definition `index` is rewritten, with a parameter type that may be narrow.
  bool is_narrow_rewrite(size_t file, size_t index) const;
  // For each input's definitions, whether an edit rewrites its header, while the plan is made.
  std::vector<std::vector<bool>> rewritten_;
  // The prototype of a definition in prototype form, as the conversion writes it.
  std::string prototype_of(const FileDefinition& d) const;

  enum class Promotion : uint8_t { WIDE, NARROW, UNKNOWN };
  // The words these walks through what macros and typedef names stand for may visit, for one
  // question: they nest eight deep, so a few definitions that each name the next many times
  // (`#define A B B B B`) would otherwise make the walk grow as a power of their length. Past
  // it, the answer is what is not known (a type that may be narrow, or two types not the same).
  static constexpr size_t WORD_BUDGET = 1 << 16;
  Promotion promotion_of(std::string_view type, int depth, size_t& budget) const;
  void spell_out(std::string_view type, int depth, std::string& out, size_t& budget) const;
  NameTable<std::string> type_words_;
  // Of the names of type_words_ that macros have, the inputs that define each.
  struct MacroInputs {
    uint32_t first = 0;
    std::vector<uint32_t> more;
  };
  NameTable<MacroInputs> object_macros_;
  bool is_object_macro(std::string_view name, size_t file) const;
  void expand(std::string_view type, size_t file, int depth, std::string& out, size_t& budget) const;

  NameTable<std::vector<DefinitionPlace>> by_name_;
  struct MacroCalls {
    std::vector<std::string> callees;
    bool in_header = false;         // a header defines it so
    std::vector<uint32_t> sources;  // and the other inputs that do
  };
  NameTable<MacroCalls> macro_calls_;
  NameTable<std::vector<uint32_t>> header_macros_;  // the inputs that define each
  NameTable<std::vector<uint32_t>> header_types_;   // the headers that declare each
  NameTable<std::vector<uint32_t>> header_tags_;
  NameTable<std::vector<std::string>> renamings_;    // by name, the macros that stand for it
  // Calls `visit` with `name` and each macro that stands for it, a few steps deep, until it
  // returns true; returns whether one did.
  template <typename Visit>
  bool any_name_of(std::string_view name, Visit visit) const;
  HashedNames values_;
  // Each value given to a call, by its name's hash, with the callee (a number of callees_) and
  // the input: in the order of the hashes once the plan begins.
  struct Passed {
    uint64_t value;
    uint32_t callee;
    uint32_t file;
  };
  std::vector<Passed> passed_;
  HashedNames passed_seen_;  // each of those, by a hash of all three
  NameTable<uint32_t> callee_numbers_;
  std::vector<std::string> callees_;
  // For each macro defined: STANDS_FOR_REGISTER where some definition is "register", and
  // STANDS_FOR_OTHER where one is anything but that and nothing.
  static constexpr uint8_t STANDS_FOR_REGISTER = 1, STANDS_FOR_OTHER = 2;
  NameTable<uint8_t> macro_kinds_;
  bool is_register_macro(std::string_view name) const;
  struct Calls {
    int fewest = -1;
    int most = -1;
  };
  NameTable<Calls> outside_calls_;  // calls from the inputs that do not define the function
};
