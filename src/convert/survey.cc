#include "convert/survey.h"

#include <algorithm>
#include <limits>

#include "convert/conditional_arms.h"
#include "convert/declarators.h"
#include "convert/included_headers.h"
#include "language/c_words.h"
#include "language/char_classes.h"

namespace {

// Whether a statement at file level opens as only C++ writes one: a class's (`class Map {`,
// `class Map : public Base {`), a namespace's (`namespace gold {`) or a template's (`template
// <typename T>`). Not `class x;`, which declares `x` where an old program's typedef is `class`.
bool opens_as_cplusplus(const WalkStatement& s) {
  if (!s.is_name(0) || !s.is_name(1)) return s.is_name(0) && s.text(s.tokens[0]) == "template" && s.is(1, '<');
  std::string_view first = s.text(s.tokens[0]);
  bool opens_body = s.count == 2 && s.ends_in_body;
  if (first == "namespace") return opens_body;
  return first == "class" && (opens_body || s.is(2, ':'));
}

template <typename Value>
uint64_t hash(std::string_view name) {
  return NameTable<Value>::hash_of(name);
}

constexpr int64_t NEVER = std::numeric_limits<int64_t>::max();

// Calls `visit` with where each name of a macro's replacement text begins and ends, but for
// those in literals, and `mark` with where each other byte outside literals is.
template <typename Visit, typename Mark>
void for_each_name_in(std::string_view text, Visit visit, Mark mark) {
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '"' || c == '\'') {
      for (++i; i < text.size() && text[i] != c; ++i) {
        if (text[i] == '\\') ++i;
      }
      ++i;
      continue;
    }
    if (!is_word_char(c)) {
      mark(i);
      ++i;
      continue;
    }
    size_t begin = i;
    while (i < text.size() && is_word_char(text[i])) ++i;
    visit(begin, i);
  }
}

template <typename Visit>
void for_each_name_in(std::string_view text, Visit visit) {
  for_each_name_in(text, visit, [](size_t) {});
}

// The names followed by "(" in a macro's replacement text, but for its parameters' and those in
// literals. Returns whether the text calls a name that an argument gives or is pasted onto: a
// parameter before a "(" (`int func(TPUTS_ARG value)`), or a name that "##" joins.
bool calls_in(std::string_view text, const std::vector<std::string>& parameters, std::vector<std::string_view>& calls) {
  calls.clear();
  bool names_from_arguments = false;
  for_each_name_in(text, [&](size_t begin, size_t end) {
    std::string_view name = text.substr(begin, end - begin);
    size_t after = end;
    while (after < text.size() && (text[after] == ' ' || text[after] == '\t')) ++after;
    if (after == text.size() || text[after] != '(' || (name[0] >= '0' && name[0] <= '9')) return;
    size_t before = begin;
    while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '\t')) --before;
    if (before > 0 && text[before - 1] == '#') {  // stringized, or pasted
      names_from_arguments = names_from_arguments || (before > 1 && text[before - 2] == '#');
      return;
    }
    if (std::find(parameters.begin(), parameters.end(), name) != parameters.end()) {
      names_from_arguments = true;
      return;
    }
    calls.push_back(name);
  });
  return names_from_arguments;
}

// The parentheses open at each place of a macro's replacement text, as for_each_name_in reads
// it (its names to `name`, its other bytes to `mark`): for each "(" not closed, the name it calls
// (empty for none), kept in `room`; and whether one of those calls a name that is no compiler
// extension's (`__attribute__ ((unused))` passes nothing on).
class OpenParentheses {
 public:
  explicit OpenParentheses(std::vector<std::string_view>& room) : opens_(room) { opens_.clear(); }
  void name(std::string_view name) { last_ = name; }
  void mark(char c) {
    if (c == '(') {
      opens_.push_back(SourceWalker::may_name_function(last_) ? last_ : std::string_view());
      calls_ += is_call(opens_.back());
    }
    if (c == ')' && !opens_.empty()) {
      calls_ -= is_call(opens_.back());
      opens_.pop_back();
    }
    if (!is_whitespace(c)) last_ = {};
  }
  bool any() const { return !opens_.empty(); }
  std::string_view innermost() const { return opens_.empty() ? std::string_view() : opens_.back(); }
  bool in_a_call() const { return calls_ > 0; }

 private:
  static bool is_call(std::string_view callee) { return !callee.empty() && !is_extension_word(callee); }
  std::vector<std::string_view>& opens_;
  std::string_view last_;  // the name right before, blanks aside
  size_t calls_ = 0;
};

// Calls `visit` with each name of a macro's replacement text that may stand for a value there, as
// the walk tells of them in a body (before a ",", ")", ";", "}" or ":", after a mark an operand may
// follow as a whole), but for its parameters' and those in literals: `#define TABLE { echo, 0 }`
// takes the address of `echo` wherever it is used. A name that ends the text is none: a lone
// one renames what it stands for (`#define gzseek gzseek64`). `visit` is given the name of the
// call that a value is an argument of too, as the walk gives it (empty for none). `room` is for
// the parentheses open at a place.
template <typename Visit>
void values_in(std::string_view text, const std::vector<std::string>& parameters, std::vector<std::string_view>& room,
               Visit visit) {
  OpenParentheses parens(room);
  for_each_name_in(text, [&](size_t begin, size_t end) {
    std::string_view name = text.substr(begin, end - begin);
    parens.name(name);
    size_t after = end;
    while (after < text.size() && is_whitespace(text[after])) ++after;
    if (after == text.size()) return;
    char next = text[after];
    size_t b = begin;
    while (b > 0 && is_whitespace(text[b - 1])) --b;
    char before = b > 0 ? text[b - 1] : 0;
    if (SourceWalker::ends_value(next) && SourceWalker::may_precede_value(before) && before != '#' &&
        SourceWalker::may_name_function(name) && std::find(parameters.begin(), parameters.end(), name) == parameters.end()) {
      bool argument = next != ';' && next != '}' && before != ')' && parens.any();
      visit(name, argument ? parens.innermost() : std::string_view());
    }
  }, [&](size_t i) { parens.mark(text[i]); });
}

// Whether a parameter of a macro stands inside the parentheses of a call in its replacement text
// (not a compiler extension's group): the macro passes what its arguments are on to that call.
// `room` is for the parentheses open at a place.
bool passes_arguments(std::string_view text, const std::vector<std::string>& parameters,
                      std::vector<std::string_view>& room) {
  OpenParentheses parens(room);
  bool passes = false;
  for_each_name_in(text, [&](size_t begin, size_t end) {
    std::string_view name = text.substr(begin, end - begin);
    if (parens.in_a_call() && std::find(parameters.begin(), parameters.end(), name) != parameters.end()) passes = true;
    parens.name(name);
  }, [&](size_t i) { parens.mark(text[i]); });
  return passes;
}

// Whether `text` is nothing but attributes with their groups (`__attribute__ ((__unused__))`),
// which a parameter's type leaves out: a macro that stands for them stands for no type's words.
bool attributes_alone(std::string_view text) {
  size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && is_whitespace(text[i])) ++i;
  };
  skip_blanks();
  if (i == text.size()) return false;
  while (i < text.size()) {
    size_t begin = i;
    while (i < text.size() && is_word_char(text[i])) ++i;
    std::string_view word = text.substr(begin, i - begin);
    if (word != "__attribute__" && word != "__attribute") return false;
    skip_blanks();
    if (i == text.size() || text[i] != '(') return false;
    for (int depth = 0; i < text.size(); ++i) {
      if (text[i] == '"' || text[i] == '\'') return false;
      depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
      if (depth == 0) break;
    }
    if (i == text.size()) return false;
    ++i;
    skip_blanks();
  }
  return true;
}

}  // namespace

Survey::Survey(RunDefinitions& run, size_t file)
    : run_(run), file_(file), findings_(run.files[file]), is_header_(is_header_name(findings_.path)) {}

WalkListener Survey::listener() {
  WalkListener l;
  l.context = this;
  l.statement_begins = [](void* self, int64_t offset, bool in_body, char mark, int64_t lead) {
    Survey& survey = *static_cast<Survey*>(self);
    survey.last_in_body_ = in_body;
    if (in_body) return;
    survey.statement_begins_.push_back(offset);
    survey.statement_leads_.push_back(lead);
    if (mark == '#') survey.hash_statements_.push_back(offset);
  };
  l.statement = [](void* self, const WalkStatement* s) { static_cast<Survey*>(self)->statement(s); };
  l.call = [](void* self, std::string_view name, int64_t offset, int arguments) {
    static_cast<Survey*>(self)->call(name, offset, arguments);
  };
  l.value = [](void* self, std::string_view name, std::string_view callee) {
    Survey& survey = *static_cast<Survey*>(self);
    survey.run_.note_value(name, callee, static_cast<uint32_t>(survey.file_));
  };
  l.body_opens = [](void* self, int64_t offset) { static_cast<Survey*>(self)->body_opens(offset); };
  l.body_ends = [](void* self) { static_cast<Survey*>(self)->body_ends(); };
  l.include = [](void* self, std::string_view name, bool quoted, int64_t offset) {
    FileFindings& findings = static_cast<Survey*>(self)->findings_;
    const SourceWalker* walk = static_cast<Survey*>(self)->walker_;
    FileInclude include{offset, static_cast<uint32_t>(findings.include_names.size()), static_cast<uint32_t>(name.size()),
                        static_cast<uint32_t>(findings.include_arms.size()), 0, quoted};
    findings.include_names.append(name);
    if (walk != nullptr) {
      findings.include_arms.insert(findings.include_arms.end(), walk->arms().begin(), walk->arms().end());
      include.arms_count = static_cast<uint32_t>(walk->arms().size());
    }
    findings.includes.push_back(include);
  };
  l.undefine = [](void* self, std::string_view name, int64_t offset) {
    Survey& survey = *static_cast<Survey*>(self);
    survey.findings_.undefines.emplace_back(hash<bool>(name), offset);
    const SourceWalker* walk = survey.walker_;
    if (walk != nullptr) survey.findings_.declarations.function_macros.forget(name, {walk->arms(), walk->first_arms()});
  };
  l.define = [](void* self, std::string_view name, int64_t offset, bool function_like,
                const std::vector<std::string>& parameters, std::string_view replacement) {
    static_cast<Survey*>(self)->define(name, offset, function_like, parameters, replacement);
  };
  return l;
}

WalkNames Survey::walk_names() const {
  return WalkNames{&run_.header_type_names, &own_types_, &run_.statement_macros, &run_.empty_macros};
}

void Survey::statement(const WalkStatement* s) {
  if (s == nullptr) {
    if (!last_in_body_ && !statement_begins_.empty()) {
      // Tangled from where a brace cut it off, or where its tokens are; from its beginning where
      // it was too long to keep.
      int64_t begin = statement_begins_.back();
      const WalkStatement* cut = walker_ != nullptr ? walker_->cut_statement() : nullptr;
      Tangle tangle{begin, cut != nullptr ? cut->end : begin, {}};
      if (cut != nullptr) {
        tangle_of(*cut, tangle);
        note_leading_calls(*cut);
      }
      tangled_.push_back(std::move(tangle));
    }
    return;
  }
  // Outside conditionals: a C header may hold C++ for C++ alone (`#ifdef __cplusplus`).
  if (!s->in_body && walker_ != nullptr && opens_as_cplusplus(*s) && unconditional_arms(s->arms, walker_->guard_arm())) {
    findings_.cplusplus = true;
  }
  if (!s->in_body) {
    Tangle tangle{s->begin, std::numeric_limits<int64_t>::max(), {}};
    if (tangle_of(*s, tangle)) tangled_.push_back(std::move(tangle));
    note_leading_calls(*s);
    if (s->after_stray_brace) after_stray_brace_.push_back(s->begin);
  }
  FileDeclarations& declarations = findings_.declarations;
  if (!s->in_body) declarations.note_names(*s);  // known to the statements after it
  if (s->ends_in_body) return;
  size_t specifiers = 0;
  std::vector<Declarator>& declarators = declarators_;
  bool read = read_declarators(*s, specifiers, declarators);
  // A typedef declares types, no function: `typedef int handler();` is no declaration of a
  // function named handler that another file of the run defines.
  bool declares_types = false;
  for (size_t i = 0; i < specifiers && !declares_types; ++i) {
    declares_types = s->is_name(i) && s->text(s->tokens[i]) == "typedef";
  }
  if (read && !declares_types) {
    size_t recorded = declarations.declarators.size();
    declarations.record(*s, specifiers, declarators, [&](std::string_view word) { return run_.stands_for_no_type(word); });
    if (walker_ != nullptr) {
      for (size_t k = recorded; k < declarations.declarators.size(); ++k) {
        FunctionDeclarator& f = declarations.declarators[k];
        f.name_is_macro = f.empty_list &&
                          declarations.function_macros.may_take_nothing(f.name, f.name_at, {walker_->arms(), walker_->first_arms()});
      }
    }
    for (const Declarator& d : declarators) {
      if (d.name == Declarator::NONE || (d.list_open == Declarator::NONE && !d.macro_after_name)) continue;
      std::string_view name = s->text(s->tokens[d.name]);
      if (s->in_body) {
        names_.at(name, hash<Facts>(name)).body_declared = body_;
      } else {
        int64_t& at = names_.at(name, hash<Facts>(name)).declared_at;
        if (at < 0) at = s->begin;
        if (declaring_statements_.empty() || declaring_statements_.back() != s->begin) declaring_statements_.push_back(s->begin);
      }
    }
  }
  if (s->in_body) return;
  std::vector<std::string_view> tags, typedefs;
  tags_and_typedefs(*s, tags, typedefs);
  for (std::string_view tag : tags) {
    type_declarations_.push_back(TypeDeclaration{std::string(tag), true, s->begin, s->end});
    if (is_header_) run_.note_header_type(tag, true, file_);
  }
  for (std::string_view name : typedefs) {
    type_declarations_.push_back(TypeDeclaration{std::string(name), false, s->begin, s->end});
    run_.type_names.add(name);
    if (is_header_) {
      run_.header_type_names.add(name);
      run_.note_header_type(name, false, file_);
    } else {
      own_types_.add(name);
    }
  }
  if (typedefs.empty() || !read) return;
  // What each typedef name whose declarator is the name alone stands for: the words before it.
  std::string words;
  for (size_t i = 0; i < specifiers; ++i) {
    if (!s->is_name(i)) {
      words = "*";  // a structure's body, or what no type's words hold
      break;
    }
    std::string_view word = s->text(s->tokens[i]);
    if (word == "typedef") continue;
    if (!words.empty()) words.push_back(' ');
    words.append(word);
  }
  for (const Declarator& d : declarators) {
    if (d.name == Declarator::NONE) continue;
    bool alone = d.first == d.name && (d.name + 1 == s->count || s->is(d.name + 1, ','));
    run_.note_type_words(s->text(s->tokens[d.name]), alone ? std::string_view(words) : std::string_view("*"), false, file_);
  }
}

void Survey::body_opens(int64_t offset) {
  body_ = offset;
  body_places_.push_back(BodyPlace{offset, walker_ != nullptr ? walker_->arms() : std::vector<uint32_t>{}});
  // The definitions whose bodies have opened by now are defined for the calls that follow.
  for (; definitions_seen_ < findings_.definitions.size() && findings_.definitions[definitions_seen_].body_open <= offset;
       ++definitions_seen_) {
    const std::string& name = findings_.definitions[definitions_seen_].name;
    if (!name.empty()) names_.at(name, hash<Facts>(name)).defined = true;
  }
  in_definition_ = false;
  for (; definition_bodies_seen_ < findings_.definition_bodies.size() &&
         findings_.definition_bodies[definition_bodies_seen_].first <= offset;
       ++definition_bodies_seen_) {
    in_definition_ = in_definition_ || findings_.definition_bodies[definition_bodies_seen_].first == offset;
  }
}

void Survey::call(std::string_view name, int64_t offset, int arguments) {
  // Only the bodies of definitions the analysis found count: not an arm no compiler reads.
  if (!in_definition_) return;
  Facts& facts = names_.at(name, hash<Facts>(name));
  Arguments& counted = facts.arguments;
  if (counted.fewest < 0 || arguments < counted.fewest) counted.fewest = arguments;
  counted.most = std::max(counted.most, arguments);
  if (facts.first_use.offset < 0) facts.first_use = Call{offset, body_};
  if (facts.defined || facts.body_declared == body_ || facts.declared_at >= 0) return;
  // The body being read is the last that opened.
  if (facts.first_call.offset < 0) {
    facts.first_call = Call{offset, body_};
    facts.first_call_place = body_places_.size() - 1;
  } else if (facts.first_call.body != body_ && facts.first_call_shared > 0) {
    const BodyPlace& first = body_places_[facts.first_call_place];
    facts.first_call_shared = std::min(facts.first_call_shared, shared_arms(first.arms, body_places_.back().arms));
  }
}

void Survey::body_ends() {
  in_definition_ = false;
}

void Survey::define(std::string_view name, int64_t offset, bool function_like,
                    const std::vector<std::string>& parameters, std::string_view replacement) {
  findings_.declarations.note_macro(name, offset);
  std::string_view text = without_blanks(replacement);
  size_t word_end = 0;
  while (word_end < text.size() && is_word_char(text[word_end])) ++word_end;
  std::string_view first_word = text.substr(0, word_end);
  // One that calls what its arguments name builds a header from them wherever it stands before a
  // body (`TPUTS_PROTO(outc, c) {` for `int outc(TPUTS_ARG c) {`), in this input or in those that
  // include it; so does one whose replacement begins with what an argument is (`UNUSED(static
  // void set_word(char *data)) {`, with `#define UNUSED(x) x`), and one that gives its arguments
  // to no call (`#define SIGDEFARG(s) (int s UNUSED)`, for `sig_handler SIGDEFARG(sigarg) {`):
  // only a macro that passes them on to a call of a name of its own (`#define regexec(preg, ...)
  // __regexec(preg, ...)`) stands for a function's header that its list still gives.
  bool builds_header = calls_in(replacement, parameters, macro_calls_) ||
                       (!first_word.empty() && std::find(parameters.begin(), parameters.end(), first_word) != parameters.end()) ||
                       (function_like && !passes_arguments(replacement, parameters, macro_opens_));
  if (function_like && walker_ != nullptr) {
    findings_.declarations.function_macros.note(name, offset, parameters, builds_header,
                                                {walker_->arms(), walker_->first_arms()});
  }
  if (function_like && builds_header) run_.note_header_macro(name, file_);
  run_.note_macro_definition(name, function_like, replacement);
  // One that stands for nothing, or for words that open a declaration, may stand before them;
  // not one that stands for a whole statement, its ";" and all (`#define ESTACK_CHECK_DECLARATION
  // int estack_len_before;`): what follows it is a statement of its own.
  if (!text.empty() && (walker_ == nullptr || !walker_->opens_declaration(first_word) || text.back() == ';')) {
    run_.statement_macros.add(name);
  }
  // One without parameters may stand for a parameter's type (`#define phbool char`): words, and
  // "*"s, or nothing, but for a number; one that stands for attributes alone stands for nothing
  // a type is made of (`pointer pinfo ATTRIBUTE_UNUSED`).
  bool type_like = replacement.size() <= 64 && !(!text.empty() && text[0] >= '0' && text[0] <= '9');
  for (size_t i = 0; type_like && i < replacement.size(); ++i) {
    char c = replacement[i];
    type_like = is_word_char(c) || is_whitespace(c) || c == '*';
  }
  if (!function_like) {
    std::string_view words = type_like ? replacement : attributes_alone(replacement) ? std::string_view() : "?";
    run_.note_type_words(name, words, true, file_);
    if (is_header_ && words != "?") run_.note_header_type(name, false, file_);
  }
  for (std::string_view callee : macro_calls_) {
    if (callee != name) run_.add_macro_call(name, callee, file_, is_header_);
  }
  values_in(replacement, parameters, macro_opens_, [&](std::string_view value, std::string_view callee) {
    run_.note_value(value, callee, RunDefinitions::ANY_INPUT);
  });
  // One without parameters that stands for a lone name is that name wherever a value uses it.
  if (!function_like && word_end == text.size() && SourceWalker::may_name_function(text) && text != name) {
    run_.note_renaming(name, text);
  }
}

bool Survey::tangle_of(const WalkStatement& s, Tangle& tangle) {
  int64_t depth = 0;
  for (size_t i = 0; i < s.count; ++i) {
    const WalkToken& t = s.tokens[i];
    if (t.kind != WalkToken::MARK) continue;
    if (t.mark == '{' || t.mark == '}' || (t.mark == '=' && depth == 0) || (t.mark == ')' && depth == 0)) {
      tangle.knot = t.begin;
      return true;
    }
    if (t.mark == '(' && depth++ == 0) tangle.groups.emplace_back(t.begin, std::numeric_limits<int64_t>::max());
    if (t.mark == ')' && --depth == 0) tangle.groups.back().second = t.begin;
  }
  return depth != 0;
}

void Survey::note_leading_calls(const WalkStatement& s) {
  size_t i = 0;
  int64_t end = s.begin;
  while (i + 1 < s.count && s.is_name(i) && s.is(i + 1, '(')) {
    size_t j = i + 1;
    for (int depth = 0; j < s.count; ++j) {
      if (s.is(j, '(')) ++depth;
      if (s.is(j, ')') && --depth == 0) break;
    }
    if (j == s.count) break;
    i = j + 1;
    end = i < s.count ? s.tokens[i].begin : s.tokens[j].end;
  }
  if (end > s.begin) leading_calls_.emplace_back(s.begin, end);
}

int64_t Survey::leading_calls_end(int64_t begin) const {
  auto at = std::lower_bound(leading_calls_.begin(), leading_calls_.end(), std::pair<int64_t, int64_t>{begin, 0});
  return at != leading_calls_.end() && at->first == begin ? at->second : begin;
}

bool Survey::tangled_before(int64_t holding, int64_t offset) const {
  auto at = std::lower_bound(tangled_.begin(), tangled_.end(), holding,
                             [](const Tangle& t, int64_t begin) { return t.begin < begin; });
  if (at == tangled_.end() || at->begin != holding) return false;
  if (at->knot < offset) return true;
  return std::any_of(at->groups.begin(), at->groups.end(),
                     [&](const std::pair<int64_t, int64_t>& group) { return group.first < offset && offset <= group.second; });
}

int64_t Survey::statement_holding(int64_t offset) const {
  auto after = std::upper_bound(statement_begins_.begin(), statement_begins_.end(), offset);
  return after == statement_begins_.begin() ? -1 : *(after - 1);
}

const Survey::BodyPlace* Survey::place_of(int64_t body) const {
  auto at = std::lower_bound(body_places_.begin(), body_places_.end(), body,
                             [](const BodyPlace& entry, int64_t offset) { return entry.open < offset; });
  return at != body_places_.end() && at->open == body ? &*at : nullptr;
}

int64_t Survey::types_declared_by(std::string_view text) const {
  int64_t latest = -1;
  // What its macros stand for is named there too.
  std::string expanded = run_.macro_expansion(text, file_);
  for (std::string_view named : {text, std::string_view(expanded)}) {
    bool after_tag_word = false;
    for_each_word(named, [&](std::string_view word) {
      const int64_t* at = after_tag_word ? tags_.find(word, hash<int64_t>(word)) : typedefs_.find(word, hash<int64_t>(word));
      if (at != nullptr) latest = std::max(latest, *at);
      after_tag_word = word == "struct" || word == "union" || word == "enum";
      return true;
    });
  }
  return latest;
}

void Survey::finish() {
  // Which definitions are compiled wherever the file is: those a header declares its functions by.
  if (walker_ != nullptr) {
    findings_.guard_arm = walker_->guard_arm();
    for (FileDefinition& d : findings_.definitions) {
      const BodyPlace* place = place_of(d.body_open);
      d.unconditional = place != nullptr && unconditional_arms(place->arms, findings_.guard_arm);
      if (place != nullptr && !place->arms.empty()) {
        std::vector<uint32_t>& pool = findings_.definition_arms;
        d.arms_at = static_cast<uint32_t>(pool.size());
        d.arms_count = static_cast<uint32_t>(place->arms.size());
        pool.insert(pool.end(), place->arms.begin(), place->arms.end());
      }
    }
  }
  // "int" goes before a definition's name only where its statement is the whole of the one the
  // walk read: where words before it were taken for a glued macro call, they may well give its
  // type.
  findings_.edits.erase(std::remove_if(findings_.edits.begin(), findings_.edits.end(),
                                       [&](const Edit& e) {
                                         if (!e.implicit_int) return false;
                                         const FileDefinition& d = findings_.definitions[e.definition];
                                         return statement_holding(d.statement_begin) != d.statement_begin;
                                       }),
                        findings_.edits.end());
  // The declarations of tags and typedef names, but for those of definitions' headers.
  const std::vector<std::pair<int64_t, int64_t>>& definitions = findings_.definition_bodies;
  size_t next = 0;
  for (const TypeDeclaration& t : type_declarations_) {
    while (next < definitions.size() && definitions[next].second < t.begin) ++next;
    if (next < definitions.size() && definitions[next].second >= 0 && definitions[next].second < t.end) continue;
    (t.tag ? tags_ : typedefs_).at(t.name, hash<int64_t>(t.name)) = t.begin;
  }

  // The first call of each function through a macro: a declaration of a function that the macro
  // is named like changes nothing of what its use expands to.
  NameTable<Call> through_macros;
  std::vector<std::string> callees;
  names_.for_each([&](std::string_view name, const Facts& facts) {
    const Call& call = facts.first_use;
    if (call.offset < 0 || !run_.is_macro(name, file_)) return;
    run_.calls_of_macro(name, callees, file_);
    for (const std::string& callee : callees) {
      Call& first = through_macros.at(callee, hash<Call>(callee));
      if (first.offset < 0 || call.offset < first.offset) first = call;
    }
  });

  // Where each declared function is first called with no declaration of the input's in scope,
  // directly or by a macro's use above its first declaration at file level: above a declaration
  // at file level, or anywhere for one at the start of a block (gcc keeps that one for the whole
  // file, and a call outside the block declares the function again).
  FileDeclarations& declarations = findings_.declarations;
  for (const DeclarationStatement& statement : declarations.statements) {
    for (size_t k = statement.first; k < statement.first + statement.count; ++k) {
      FunctionDeclarator& d = declarations.declarators[k];
      const Facts* facts = names_.find(d.name, hash<Facts>(d.name));
      const Call* through_macro = through_macros.find(d.name, hash<Call>(d.name));
      const Call* first = facts != nullptr && facts->first_call.offset >= 0 ? &facts->first_call : nullptr;
      int64_t declared = facts != nullptr && facts->declared_at >= 0 ? facts->declared_at : NEVER;
      if (through_macro != nullptr && through_macro->offset >= 0 && through_macro->offset < declared &&
          (first == nullptr || through_macro->offset < first->offset)) {
        first = through_macro;
      }
      if (first == nullptr || (!statement.in_body && first->offset >= d.name_at)) continue;
      d.implicit_call_at = first->offset;
      if (const BodyPlace* calling = place_of(first->body)) d.implicit_call_arms = calling->arms;
    }
  }

  NameTable<bool> planned;
  for (size_t k = 0; k < findings_.definitions.size(); ++k) {
    FileDefinition& d = findings_.definitions[k];
    if (d.name.empty()) continue;
    const Facts* facts = names_.find(d.name, hash<Facts>(d.name));
    if (facts != nullptr) {
      d.fewest_arguments = facts->arguments.fewest;
      d.most_arguments = facts->arguments.most;
    }
    bool& seen = planned.at(d.name, hash<bool>(d.name));
    if (seen || d.form == DefinitionForm::OLD_STYLE) continue;  // a second definition, in another arm
    seen = true;
    int64_t declared = facts != nullptr && facts->declared_at >= 0 ? facts->declared_at : NEVER;
    int64_t cover = std::min(declared, d.statement_begin >= 0 ? d.statement_begin : NEVER);
    Call first;
    const Call* through_macro = through_macros.find(d.name, hash<Call>(d.name));
    for (const Call* call : {facts != nullptr ? &facts->first_call : nullptr, through_macro}) {
      if (call != nullptr && call->offset >= 0 && call->offset < cover && (first.offset < 0 || call->offset < first.offset)) {
        first = *call;
      }
    }
    if (first.offset < 0) continue;
    // Before the statement at file level that holds the calling definition's, as the walk reads
    // it: a macro call glued onto its header goes with it.
    const BodyPlace* calling = place_of(first.body);
    const BodyPlace* defining = place_of(d.body_open);
    int64_t place = -1;
    int64_t caller_begins = -1;  // where the calling definition's statement begins
    const std::vector<std::pair<int64_t, int64_t>>& bodies = findings_.definition_bodies;  // by their "{"
    auto calling_definition = std::equal_range(bodies.begin(), bodies.end(), std::pair<int64_t, int64_t>{first.body, 0},
                                               [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto at = calling_definition.first; at != calling_definition.second; ++at) {
      if (at->second >= 0) place = statement_holding(caller_begins = at->second);
    }
    if (place < 0) continue;
    d.first_call_at = first.offset;
    // Where a later call above the definition stands in fewer of the arms that the first
    // caller stands in (`#ifdef DEBUG` around the first), the prototype goes before the "#if"
    // line of the first conditional they do not share: there it is compiled for both.
    std::span<const uint32_t> place_arms;
    bool before_conditional = false;
    if (calling != nullptr) {
      size_t shared = calling->arms.size();
      // The first direct call (a macro's use may come before it) and those after it.
      if (facts != nullptr && facts->first_call.offset >= 0 && facts->first_call.offset < cover) {
        if (const BodyPlace* other = place_of(facts->first_call.body); other != nullptr && other != calling) {
          shared = std::min(shared, shared_arms(calling->arms, other->arms));
        }
        shared = std::min(shared, facts->first_call_shared);
      }
      place_arms = std::span<const uint32_t>(calling->arms).first(shared);
      d.first_call_arms.assign(place_arms.begin(), place_arms.end());
      if (shared < calling->arms.size()) {
        before_conditional = true;
        place = walker_ != nullptr ? walker_->conditional_line(calling->arms[shared]) : -1;
      }
    }
    int64_t types_at = types_declared_by(d.head);
    for (const std::string& type : d.types) types_at = std::max(types_at, types_declared_by(type));
    if (before_conditional && place < 0) {
      d.placement_reason = "called above it in conditional arms, from a conditional that opens inside a statement";
    } else if (types_at >= place) {
      d.placement_reason = "called above it, before a type its prototype names is declared";
    } else if (defining == nullptr || calling == nullptr || !arms_within(place_arms, defining->arms)) {
      // A prototype before the call is compiled where the definition may not be.
      d.placement_reason = "called above it from outside the conditional arms it is defined in";
    } else if (before_conditional) {
      d.prototype_at = place;  // a directive line between statements: nothing leads to it
    } else if ((place < caller_begins && (caller_begins > leading_calls_end(place) || tangled_before(place, caller_begins))) ||
               std::binary_search(after_stray_brace_.begin(), after_stray_brace_.end(), place)) {
      // Before the caller's statement as the analysis reads it, the walk's holds more than macro
      // calls glued onto its header, or the walk has lost its way there (or right before it, at a
      // "}" that closes nothing): a line there may fall inside anything.
      d.placement_reason = "called above it, where the text before its caller reads as part of that one's header";
    } else if (std::binary_search(hash_statements_.begin(), hash_statements_.end(), place)) {
      // A line of its own before a "#" in the middle of a line makes a directive of that line.
      d.placement_reason = "called above it from a statement that opens with a \"#\"";
    } else {
      // Before the comments that lead to that statement, which go with it (`/**/` above each
      // function, from which a build may make its prototypes).
      auto holding = std::lower_bound(statement_begins_.begin(), statement_begins_.end(), place);
      d.prototype_at = statement_leads_[static_cast<size_t>(holding - statement_begins_.begin())];
    }
  }
  // An old-style header that the walk reads as the end of a statement begun before it, tangled
  // before the header's own statement begins (braces, an "=" or a parenthesis left open there: the
  // walk has lost its way; a glued call's words are no tangle): its
  // declarations' ";" ends that statement, and rewriting the header would change how the walk reads
  // what follows, and so what the next conversion does.
  std::vector<int64_t> rewritten_at = header_rewrites(findings_);
  for (size_t k = 0; k < findings_.definitions.size(); ++k) {
    FileDefinition& d = findings_.definitions[k];
    if (d.form == DefinitionForm::OLD_STYLE || d.statement_begin < 0 || !d.kept_reason.empty()) continue;
    int64_t rewritten = rewritten_at[k];
    if (rewritten < 0) continue;
    int64_t holding = statement_holding(rewritten);
    if (holding < 0) continue;
    // So does one whose statement, as the walk reads it, declares a function before it (a glued
    // call the walk took for a declarator): once rewritten, the statement declares nothing. And a
    // list of names alone, with no declarations, after more than macro calls glued onto its header
    // or after a "}" that closes nothing: with types, it may read as a declaration of a header
    // before it. And so does one whose own statement the walk reads as tangled before its list
    // (braces, an "=" or a ")" at its depth 0, or a "(" open around the list): once it is
    // converted, the walk would read the body after it as an initializer.
    bool begun_before = holding < d.statement_begin;
    if (tangled_before(holding, rewritten - 1) ||
        (begun_before && std::binary_search(declaring_statements_.begin(), declaring_statements_.end(), holding)) ||
        (d.names_alone && ((begun_before && d.statement_begin > leading_calls_end(holding)) ||
                           std::binary_search(after_stray_brace_.begin(), after_stray_brace_.end(), holding)))) {
      d.kept_reason = "the text before it reads as part of its header";
    }
  }
  // The calls of the functions it does not define, for the inputs that do.
  names_.for_each([&](std::string_view name, const Facts& facts) {
    const Arguments& counted = facts.arguments;
    if (counted.fewest >= 0 && planned.find(name, hash<bool>(name)) == nullptr) {
      run_.add_calls(name, counted.fewest, counted.most);
    }
  });
}
