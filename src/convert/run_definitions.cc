#include "convert/run_definitions.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "analysis/narrow_types.h"
#include "convert/declared_functions.h"
#include "convert/conditional_arms.h"
#include "convert/included_headers.h"
#include "convert/parameter_types.h"
#include "language/c_words.h"
#include "language/char_classes.h"

namespace {

bool same_declaration(const FileDefinition& a, const FileDefinition& b) {
  return a.form == b.form && a.types == b.types;
}

template <typename Value>
uint64_t hash(std::string_view name) {
  return NameTable<Value>::hash_of(name);
}

// What of `head` (words, "*"s and parentheses ending in `name`) stands right before its name: a
// word, or a mark alone (empty for none).
std::string_view before_name(std::string_view head, std::string_view name) {
  if (!head.ends_with(name)) return {};
  size_t end = head.size() - name.size();
  while (end > 0 && is_whitespace(head[end - 1])) --end;
  size_t begin = end;
  while (begin > 0 && is_word_char(head[begin - 1])) --begin;
  if (begin == end && end > 0) --begin;
  return head.substr(begin, end - begin);
}

// A list of types with a blank only where two words meet: "const void*" and "const void *" are
// one type.
std::string compact_types(std::string_view list) {
  std::string out;
  bool blank = false;
  for (char c : list) {
    if (is_whitespace(c)) {
      blank = true;
      continue;
    }
    if (blank && !out.empty() && is_word_char(out.back()) && is_word_char(c)) out.push_back(' ');
    blank = false;
    out.push_back(c);
  }
  return out;
}

// The return type that a definition's head gives, as keyword_type spells it.
std::string keyword_return_type(std::string_view head) {
  std::string_view words[16];  // more are no keywords' alone
  size_t count = 0;
  for (size_t at = 0; at < head.size();) {
    if (!is_word_char(head[at])) {
      if (head[at] != ' ' && head[at] != '*') return "?";  // a group: not keywords alone
      ++at;
      continue;
    }
    size_t end = at;
    while (end < head.size() && is_word_char(head[end])) ++end;
    if (count == std::size(words)) return "?";
    words[count++] = head.substr(at, end - at);
    at = end;
  }
  if (count == 0) return "?";
  return keyword_type(std::span<const std::string_view>(words, count - 1));  // the name left out
}

// Whether a declaration whose words before its declarators give `declared` and a definition
// that returns `defined` (both as keyword_type spells them) return types that keywords alone
// give, and not the same.
bool returns_otherwise(std::string_view declared, std::string_view defined) {
  return declared != "?" && defined != "?" && defined != declared;
}

}  // namespace

void RunDefinitions::learn(size_t file) {
  std::vector<FileDefinition>& definitions = files[file].definitions;
  for (size_t i = 0; i < definitions.size(); ++i) {
    definitions[i].returns = keyword_return_type(definitions[i].head);
    const std::string& name = definitions[i].name;
    if (name.empty()) continue;
    by_name_.at(name, hash<std::vector<DefinitionPlace>>(name)).push_back(DefinitionPlace{file, i});
  }
}

bool RunDefinitions::included_by(size_t includer, size_t file, IncludedHeaders* headers) {
  return headers != nullptr && headers->includes(includer, file);
}

DefinitionLookup RunDefinitions::lookup(std::string_view name, size_t file, IncludedHeaders* headers,
                                        std::string_view returns) const {
  DefinitionLookup result;
  bool returns_other = false;
  for_each_place_seen(name, file, headers, [&](const DefinitionPlace& p) {
    const FileDefinition& d = files[p.file].definitions[p.index];
    if (returns_otherwise(returns, d.returns)) {
      returns_other = true;
      return true;
    }
    if (result.definition == nullptr) {
      result.definition = &d;
      result.outcome = d.form == DefinitionForm::OLD_STYLE ? DefinitionLookup::OLD_STYLE
                       : !d.declares_nothing.empty()       ? DefinitionLookup::DECLARES_NOTHING
                                                           : DefinitionLookup::FOUND;
    } else if (!same_declaration(*result.definition, d) || d.declares_nothing != result.definition->declares_nothing) {
      result.outcome = DefinitionLookup::DISAGREE;
      return false;
    }
    return true;
  });
  if (result.definition == nullptr && returns_other) result.outcome = DefinitionLookup::RETURNS_OTHERWISE;
  return result;
}

bool RunDefinitions::may_be_absent(std::string_view name, size_t file, std::span<const uint32_t> arms,
                                   IncludedHeaders* headers) const {
  const DefinitionPlace* only = nullptr;
  bool several = false;
  for_each_place_seen(name, file, headers, [&](const DefinitionPlace& p) {
    several = only != nullptr;
    only = &p;
    return !several;
  });
  // Several definitions stand in several arms, which may together be compiled wherever it is.
  if (only == nullptr || several) return false;
  const FileDefinition& d = files[only->file].definitions[only->index];
  if (d.is_static || d.unconditional) return false;
  return only->file != file || !arms_within(arms, files[file].arms_of(d));
}

void RunDefinitions::note_renaming(std::string_view macro, std::string_view name) {
  std::vector<std::string>& macros = renamings_.at(name, hash<std::vector<std::string>>(name));
  if (std::find(macros.begin(), macros.end(), macro) == macros.end()) macros.emplace_back(macro);
}

template <typename Visit>
bool RunDefinitions::any_name_of(std::string_view name, Visit visit) const {
  if (visit(name)) return true;
  // Through a macro that stands for it, or one that stands for that one, a few steps deep.
  std::vector<std::string_view> names{name};
  for (size_t next = 0; next < names.size() && names.size() < 64; ++next) {
    const std::vector<std::string>* macros = renamings_.find(names[next], hash<std::vector<std::string>>(names[next]));
    if (macros == nullptr) continue;
    for (const std::string& macro : *macros) {
      if (std::find(names.begin(), names.end(), macro) != names.end()) continue;
      if (visit(macro)) return true;
      names.push_back(macro);
    }
  }
  return false;
}

void RunDefinitions::note_value(std::string_view name, std::string_view callee, uint32_t file) {
  uint64_t h = hash<bool>(name);  // one hash of a name serves every table
  values_.add_hash(h);
  if (callee.empty()) return;
  // Most come again and again (`free(p)`): a set of their hashes turns those away first.
  uint64_t c = hash<bool>(callee);
  if (!passed_seen_.add_hash(h ^ (c * 0x9e3779b97f4a7c15u) ^ ((file + 1) * 0xc2b2ae3d27d4eb4fu))) return;
  const uint32_t* known = callee_numbers_.find(callee, c);
  uint32_t number = known != nullptr ? *known : static_cast<uint32_t>(callees_.size());
  if (known == nullptr) {
    callee_numbers_.at(callee, c) = number;
    callees_.emplace_back(callee);
  }
  passed_.push_back(Passed{h, number, file});
}

void RunDefinitions::note_header_type(std::string_view name, bool tag, size_t file) {
  NameTable<std::vector<uint32_t>>& table = tag ? header_tags_ : header_types_;
  std::vector<uint32_t>& headers = table.at(name, hash<std::vector<uint32_t>>(name));
  if (headers.empty() || headers.back() != file) headers.push_back(static_cast<uint32_t>(file));
}

const std::vector<uint32_t>* RunDefinitions::headers_declaring(std::string_view name, bool tag) const {
  const NameTable<std::vector<uint32_t>>& table = tag ? header_tags_ : header_types_;
  return table.find(name, hash<std::vector<uint32_t>>(name));
}

bool RunDefinitions::used_as_value(std::string_view name) const {
  return any_name_of(name, [&](std::string_view n) { return values_.may_contain(n); });
}

std::string RunDefinitions::passed_to_other_types(std::string_view name, const std::vector<std::string>& types,
                                                  IncludedHeaders& headers) const {
  std::string compact;  // the types as a list, once a call asks
  std::string outside;
  any_name_of(name, [&](std::string_view n) {
    auto calls = std::equal_range(passed_.begin(), passed_.end(), Passed{hash<bool>(n), 0, 0},
                                  [](const Passed& a, const Passed& b) { return a.value < b.value; });
    if (calls.first != calls.second && compact.empty()) compact = compact_types(declared_types(types));
    for (const Passed& passed : std::span(calls.first, calls.second)) {
      const std::string& callee = callees_[passed.callee];
      if (takes_function(callee, compact, 0) || (passed.file != ANY_INPUT && !headers.may_know(passed.file, n))) continue;
      outside = callee;
      return true;
    }
    return false;
  });
  return outside;
}

namespace {

// Calls `visit` with the parameter list of each pointer to a function with a prototype that a
// parameter's type holds: "int" of "void (*)(int)", none of "int (*)()".
template <typename Visit>
void for_each_pointer_prototype(std::string_view type, Visit visit) {
  auto closing = [&](size_t open) {  // the ")" that closes the "(" at `open`, or npos
    int depth = 0;
    for (size_t i = open; i < type.size(); ++i) {
      depth += type[i] == '(' ? 1 : type[i] == ')' ? -1 : 0;
      if (depth == 0) return i;
    }
    return std::string_view::npos;
  };
  for (size_t star = type.find("(*"); star != std::string_view::npos; star = type.find("(*", star + 1)) {
    size_t end = closing(star);
    if (end == std::string_view::npos) return;
    size_t open = end + 1;
    while (open < type.size() && is_whitespace(type[open])) ++open;
    if (open == type.size() || type[open] != '(') continue;
    size_t close = closing(open);
    if (close == std::string_view::npos) return;
    std::string list = compact_types(type.substr(open + 1, close - open - 1));
    if (!list.empty()) visit(list);
  }
}

}  // namespace

bool RunDefinitions::names_no_type(std::string_view word) const {
  return !word.empty() && !(word[0] >= '0' && word[0] <= '9') && !is_type_keyword(word) && !gives_no_type(word) &&
         !is_extension_word(word) && !type_names.contains(word) && type_words_.find(word, hash<std::string>(word)) == nullptr &&
         !defines_macro(word);
}

bool RunDefinitions::takes_function(std::string_view callee, const std::string& types, int depth) const {
  std::string_view expected = library_callback_types(callee);
  if (!expected.empty()) return compact_types(expected) == types;
  if (const std::vector<DefinitionPlace>* places = by_name_.find(callee, hash<std::vector<DefinitionPlace>>(callee))) {
    bool prototyped = false, agrees = false;
    for (const DefinitionPlace& p : *places) {
      const FileDefinition& d = files[p.file].definitions[p.index];
      if (d.form != DefinitionForm::PROTOTYPE) continue;  // a call of it passes any pointer
      for (const std::string& type : d.types) {
        for_each_pointer_prototype(type, [&](const std::string& list) {
          prototyped = true;
          agrees = agrees || list == types;
        });
      }
    }
    return !prototyped || agrees;
  }
  if (depth < 8 && defines_macro(callee)) {
    std::vector<std::string> calls;
    calls_of_macro(callee, calls);
    return !calls.empty() && std::all_of(calls.begin(), calls.end(), [&](const std::string& c) { return takes_function(c, types, depth + 1); });
  }
  return false;
}

void RunDefinitions::note_header_macro(std::string_view name, size_t file) {
  std::vector<uint32_t>& inputs = header_macros_.at(name, hash<std::vector<uint32_t>>(name));
  if (inputs.empty() || inputs.back() != file) inputs.push_back(static_cast<uint32_t>(file));
}

void RunDefinitions::add_macro_call(std::string_view macro, std::string_view callee, size_t file, bool header) {
  MacroCalls& calls = macro_calls_.at(macro, hash<MacroCalls>(macro));
  std::vector<std::string>& callees = calls.callees;
  if (std::find(callees.begin(), callees.end(), callee) == callees.end()) callees.emplace_back(callee);
  if (header) {
    calls.in_header = true;
  } else if (calls.sources.empty() || calls.sources.back() != file) {
    calls.sources.push_back(static_cast<uint32_t>(file));
  }
}

bool RunDefinitions::is_macro(std::string_view name, size_t file) const {
  const MacroCalls* calls = macro_calls_.find(name, hash<MacroCalls>(name));
  return calls != nullptr && (file == ANY_INPUT || calls->in_header ||
                              std::find(calls->sources.begin(), calls->sources.end(), file) != calls->sources.end());
}

void RunDefinitions::note_macro_definition(std::string_view name, bool function_like, std::string_view replacement) {
  replacement = without_blanks(replacement);
  uint8_t& kinds = macro_kinds_.at(name, hash<uint8_t>(name));
  if (replacement == "register") {
    kinds |= STANDS_FOR_REGISTER;
  } else if (!replacement.empty()) {
    kinds |= STANDS_FOR_OTHER;
  }
  if (kinds != 0) {
    empty_macros.remove(name);
  } else if (!function_like) {
    empty_macros.add(name);
  }
}

bool RunDefinitions::defines_macro(std::string_view name) const {
  return macro_kinds_.find(name, hash<uint8_t>(name)) != nullptr;
}

bool RunDefinitions::is_register_macro(std::string_view name) const {
  const uint8_t* kinds = macro_kinds_.find(name, hash<uint8_t>(name));
  return kinds != nullptr && *kinds == STANDS_FOR_REGISTER;
}

namespace {

// Calls `visit(definition)` for each of what a name stands for (one a line), while it returns
// true; returns whether every call did.
template <typename Visit>
bool for_each_definition(std::string_view words, Visit visit) {
  for (size_t from = 0;;) {
    size_t end = words.find('\n', from);
    if (end == std::string_view::npos) return visit(words.substr(from));
    if (!visit(words.substr(from, end - from))) return false;
    from = end + 1;
  }
}

}  // namespace

bool RunDefinitions::stands_for_no_type(std::string_view word) const {
  if (is_type_keyword(word)) return false;
  if (object_macros_.find(word, hash<MacroInputs>(word)) == nullptr || type_names.contains(word)) return false;
  const std::string* words = type_words_.find(word, hash<std::string>(word));
  if (words == nullptr || *words == "?" || *words == "*") return false;
  return for_each_definition(*words, [](std::string_view line) {
    return for_each_word(line, [](std::string_view w) { return gives_no_type(w); });
  });
}

void RunDefinitions::note_type_words(std::string_view name, std::string_view words, bool macro, size_t file) {
  // What stands for no type is noted only beside a type it stands for.
  if (words == "?" && type_words_.find(name, hash<std::string>(name)) == nullptr) return;
  if (macro) {
    uint64_t h = hash<MacroInputs>(name);
    MacroInputs* inputs = object_macros_.find(name, h);
    uint32_t input = static_cast<uint32_t>(file);
    if (inputs == nullptr) {
      object_macros_.at(name, h).first = input;
    } else if (inputs->first != input && (inputs->more.empty() || inputs->more.back() != input)) {
      inputs->more.push_back(input);
    }
  }
  words = without_blanks(words);
  uint64_t h = hash<std::string>(name);
  std::string* known = type_words_.find(name, h);
  if (known == nullptr) {
    type_words_.at(name, h).assign(words);
    return;
  }
  // Each that differs, on a line of its own; past a few, what it stands for is not known.
  if (*known == "?") return;
  size_t lines = 0;
  bool noted = !for_each_definition(*known, [&](std::string_view line) {
    ++lines;
    return line != words;
  });
  if (noted) return;
  if (lines >= 8 || words.find('\n') != std::string_view::npos) {
    known->assign("?");  // no word is "?"
  } else {
    known->push_back('\n');
    known->append(words);
  }
}

RunDefinitions::Promotion RunDefinitions::promotion_of(std::string_view type, int depth, size_t& budget) const {
  if (!promoted_type(type).empty()) return Promotion::NARROW;
  for (char c : type) {
    if (!is_word_char(c) && !is_whitespace(c)) return Promotion::WIDE;  // a pointer, array or function
  }
  bool wide = false;
  bool unknown = false;
  bool narrow = !for_each_word(type, [&](std::string_view word) {
    if (budget == 0) {
      unknown = true;
      return true;
    }
    --budget;
    if (word == "const" || word == "volatile" || word == "register" || is_register_macro(word)) return true;
    if (word == "char" || word == "short" || word == "float" || word == "_Bool") return false;
    if (is_type_keyword(word)) {  // int, long, double, signed, unsigned, a tag
      wide = true;
      return true;
    }
    if (narrow_types.kind_of(word) != NarrowKind::NONE) return false;
    const std::string* words = type_words_.find(word, hash<std::string>(word));
    if (words == nullptr || *words == "?" || depth >= 8) {
      unknown = true;
      return true;
    }
    // What each of its definitions stands for (nothing, for a macro such as UNUSED).
    return for_each_definition(*words, [&](std::string_view definition) {
      if (definition.empty()) return true;
      Promotion inner = promotion_of(definition, depth + 1, budget);
      wide = wide || inner == Promotion::WIDE;
      unknown = unknown || inner == Promotion::UNKNOWN;
      return inner != Promotion::NARROW;
    });
  });
  if (narrow) return Promotion::NARROW;
  return unknown || !wide ? Promotion::UNKNOWN : Promotion::WIDE;
}

bool RunDefinitions::may_be_narrow(std::string_view type) const {
  size_t budget = WORD_BUDGET;
  return promotion_of(type, 0, budget) != Promotion::WIDE;
}

bool RunDefinitions::is_object_macro(std::string_view name, size_t file) const {
  const MacroInputs* inputs = object_macros_.find(name, hash<MacroInputs>(name));
  return inputs != nullptr &&
         (inputs->first == file || std::find(inputs->more.begin(), inputs->more.end(), file) != inputs->more.end());
}

void RunDefinitions::expand(std::string_view type, size_t file, int depth, std::string& out, size_t& budget) const {
  for_each_word(type, [&](std::string_view word) {
    if (budget == 0) return false;
    --budget;
    const std::string* words = is_object_macro(word, file) ? type_words_.find(word, hash<std::string>(word)) : nullptr;
    if (depth < 8 && words != nullptr && *words != "?") {
      expand(*words, file, depth + 1, out, budget);  // each of its definitions, one after the other
    } else if (!gives_no_type(word) && word != "register" && !is_register_macro(word)) {
      out.append(word);
      out.push_back(' ');
    }
    return true;
  });
}

std::string RunDefinitions::macro_expansion(std::string_view type, size_t file) const {
  bool any = !for_each_word(type, [&](std::string_view word) { return !is_object_macro(word, file); });
  std::string out;
  size_t budget = WORD_BUDGET;
  if (any) expand(type, file, 0, out, budget);
  return out;
}

void RunDefinitions::spell_out(std::string_view type, int depth, std::string& out, size_t& budget) const {
  for_each_word(type, [&](std::string_view word) {
    if (budget == 0) return false;
    --budget;
    const std::string* words = type_words_.find(word, hash<std::string>(word));
    if (depth < 8 && words != nullptr && *words != "?" && *words != "*" && words->find('\n') == std::string::npos) {
      spell_out(*words, depth + 1, out, budget);  // its one definition
    } else if (qualifier_of(word) == 0) {
      out.append(word);
      out.push_back(' ');
    }
    return true;
  });
}

std::string RunDefinitions::promoted(std::string_view type) const {
  std::string promoted = promoted_type(type);
  if (!promoted.empty()) return promoted;
  std::string spelt;
  size_t budget = WORD_BUDGET;
  spell_out(type, 0, spelt, budget);
  if (!spelt.empty()) spelt.pop_back();  // the blank after its last word
  return spelt == type ? std::string() : promoted_type(spelt);
}

bool RunDefinitions::same_type(std::string_view a, std::string_view b) const {
  if (a == b) return true;
  for (std::string_view type : {a, b}) {
    for (char c : type) {
      if (!is_word_char(c) && c != ' ') return false;  // words alone are spelt out
    }
  }
  std::string spelt_a, spelt_b;
  size_t budget_a = WORD_BUDGET, budget_b = WORD_BUDGET;
  spell_out(a, 0, spelt_a, budget_a);
  spell_out(b, 0, spelt_b, budget_b);
  return budget_a != 0 && budget_b != 0 && spelt_a == spelt_b;
}

bool RunDefinitions::keeps_narrow_types(const FunctionDeclarator& declarator, const std::vector<std::string>& types) const {
  if (!declarator.list_read || declarator.list_types.size() != types.size()) return false;
  for (size_t i = 0; i < types.size(); ++i) {
    if (may_be_narrow(types[i]) && !same_type(declarator.list_types[i], types[i])) return false;
  }
  return true;
}

std::string RunDefinitions::declared_types(const std::vector<std::string>& types) const {
  std::string list = joined_types(types);
  std::string out;
  for (size_t i = 0; i < list.size();) {
    if (!is_word_char(list[i])) {
      // One blank where a word left out leaves two, none after "(" or before ",".
      if (list[i] == ' ' && (out.empty() || out.back() == ' ' || out.back() == '(')) {
        ++i;
        continue;
      }
      if ((list[i] == ',' || list[i] == ')') && !out.empty() && out.back() == ' ') out.pop_back();
      out.push_back(list[i++]);
      continue;
    }
    size_t begin = i;
    while (i < list.size() && is_word_char(list[i])) ++i;
    std::string_view word = std::string_view(list).substr(begin, i - begin);
    if (!is_register_macro(word)) out.append(word);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void RunDefinitions::calls_of_macro(std::string_view macro, std::vector<std::string>& callees, size_t file) const {
  callees.clear();
  // Breadth first through the macros it uses, each once, no more than a few levels deep.
  std::vector<std::string> macros{std::string(macro)};
  for (size_t next = 0; next < macros.size() && next < 256; ++next) {
    if (!is_macro(macros[next], file)) continue;
    const MacroCalls* calls = macro_calls_.find(macros[next], hash<MacroCalls>(macros[next]));
    for (const std::string& callee : calls->callees) {
      std::vector<std::string>& into = is_macro(callee, file) ? macros : callees;
      if (std::find(into.begin(), into.end(), callee) == into.end()) into.push_back(callee);
    }
  }
}

void RunDefinitions::add_calls(std::string_view name, int fewest, int most) {
  Calls& calls = outside_calls_.at(name, hash<Calls>(name));
  if (calls.fewest < 0 || fewest < calls.fewest) calls.fewest = fewest;
  calls.most = std::max(calls.most, most);
}

namespace {

// How a call with `arguments` arguments disagrees with a definition that declares `types`: a
// message, or empty where it agrees.
std::string disagreement(int arguments, const std::vector<std::string>& types) {
  if (arguments < 0) return {};
  size_t declared = types.size();
  bool varargs = declared > 0 && types.back() == "...";
  if (varargs) --declared;
  bool agrees = varargs ? static_cast<size_t>(arguments) >= declared : static_cast<size_t>(arguments) == declared;
  if (agrees) return {};
  return "called with " + std::to_string(arguments) + (arguments == 1 ? " argument" : " arguments") +
         " where it declares " + std::to_string(declared);
}

}  // namespace

std::vector<int64_t> header_rewrites(const FileFindings& file) {
  std::vector<int64_t> at(file.definitions.size(), -1);
  for (const Edit& e : file.edits) {
    if (e.definition < at.size() && e.end > e.begin) at[e.definition] = std::max(at[e.definition], e.begin);
  }
  return at;
}

void RunDefinitions::keep_old_style(size_t file, size_t index, const std::string& reason) {
  FileFindings& findings = files[file];
  FileDefinition& d = findings.definitions[index];
  d.form = DefinitionForm::OLD_STYLE;
  d.types.clear();
  d.kept = true;  // its edits go before the prototypes are planned
  rewritten_[file][index] = false;
  findings.messages.push_back(FileMessage{d.line, d.name, "left in old style: " + reason});
}

void RunDefinitions::keep_list_macro(size_t file, size_t index) {
  FileFindings& findings = files[file];
  FileDefinition& d = findings.definitions[index];
  d.form = DefinitionForm::LIST_MACRO;
  d.types.assign(1, d.undeclared.front());
  d.undeclared.clear();
  rewritten_[file][index] = false;
  // Its list stays as it is written; an "int" written before its name stays too.
  std::erase_if(findings.edits, [&](const Edit& e) { return e.definition == index && !e.implicit_int; });
}

void RunDefinitions::plan_definitions() {
  rewritten_.assign(files.size(), {});
  // Only a value named like a definition of the run, or like a macro that stands for a name, is
  // ever looked for: most are variables.
  HashedNames looked_for;
  for (const FileFindings& file : files) {
    for (const FileDefinition& d : file.definitions) looked_for.add(d.name);
  }
  renamings_.for_each([&](std::string_view, const std::vector<std::string>& macros) {
    for (const std::string& macro : macros) looked_for.add(macro);
  });
  std::erase_if(passed_, [&](const Passed& p) { return !looked_for.contains_hash(p.value); });
  // The values given to calls by their names' hashes (and then by the callees in the order they
  // came, and the inputs: a message names the first callee).
  std::sort(passed_.begin(), passed_.end(), [](const Passed& a, const Passed& b) {
    return a.value != b.value ? a.value < b.value : a.callee != b.callee ? a.callee < b.callee : a.file < b.file;
  });
  // A function called above its definition that a header included above the call declares is
  // in the scope of that declaration, which the conversion makes agree with the definition (or
  // leaves, and then keeps the definition as it is): it needs no prototype, and none is written
  // (a second declaration would be redundant where the build warns of one).
  IncludedHeaders headers(files);
  auto declares = [&](const FunctionDeclarator& d) {
    return !d.name_is_macro && (d.built_by.empty() || defines_macro(d.built_by));
  };
  // The inputs that declare each name with a return type that keywords give, and not int: an
  // "int" written out before a definition of the name in such an input, or in one that includes
  // it, would conflict with that declaration (`void extrapolate(PLAY *);` in a header, for
  // `extrapolate(pp)`, which gcc lets go by the declaration's type).
  // Not the old-style declarations of a definition's header (`void up(x) x; {`).
  NameTable<std::vector<uint32_t>> other_returns;
  for (size_t f = 0; f < files.size(); ++f) {
    const FileDeclarations& declarations = files[f].declarations;
    size_t next_definition = 0;
    for (const DeclarationStatement& s : declarations.statements) {
      if (in_definition_header(s, files[f].definition_bodies, next_definition)) continue;
      for (size_t k = s.first; k < s.first + s.count; ++k) {
        const FunctionDeclarator& d = declarations.declarators[k];
        if (d.returns == "?" || d.returns == "int" || d.name_is_macro) continue;
        std::vector<uint32_t>& inputs = other_returns.at(d.name, hash<std::vector<uint32_t>>(d.name));
        if (inputs.empty() || inputs.back() != f) inputs.push_back(static_cast<uint32_t>(f));
      }
    }
  }
  auto declared_otherwise = [&](size_t f, std::string_view name) {
    const std::vector<uint32_t>* inputs = other_returns.find(name, hash<std::vector<uint32_t>>(name));
    return inputs != nullptr &&
           std::any_of(inputs->begin(), inputs->end(), [&](uint32_t h) { return h == f || headers.includes(f, h); });
  };
  for (size_t f = 0; f < files.size(); ++f) {
    for (FileDefinition& d : files[f].definitions) {
      if (d.first_call_at < 0 || d.form != DefinitionForm::PROTOTYPE) continue;
      if (!headers.declared_above(f, d.name, d.first_call_at, d.first_call_arms, declares)) continue;
      d.prototype_at = -1;
      d.placement_reason = nullptr;
    }
  }
  for (size_t f = 0; f < files.size(); ++f) {
    FileFindings& file = files[f];
    std::vector<int64_t> rewritten_at = header_rewrites(file);
    for (int64_t at : rewritten_at) rewritten_[f].push_back(at >= 0);
    for (size_t k = 0; k < file.definitions.size(); ++k) {
      FileDefinition& d = file.definitions[k];
      if (d.form != DefinitionForm::PROTOTYPE) continue;
      std::string reason;
      // In prototype form as written, it is left as it is, the "int" before its name too, and
      // declares nothing.
      auto leave_as_written = [&] {
        std::erase_if(file.edits, [&](const Edit& e) { return e.definition == k; });
        d.declares_nothing = reason;
      };
      // Its header is the call of a macro that another input defines, which builds a header from
      // its arguments: nothing of it is known. So it is where a header included above it defines
      // the macro, and, however the headers reach it (in conditionals, or by the sources before
      // this header), where the header reads as such a call: no word gives its type
      // (`UNUSED(static void f(char *p)) {`), a name no type has stands right before it, the
      // function's own (`sig_handler SIGDEFARG(sigarg) {`), or a macro call glued before it
      // (`hidden_def (x) libc_freeres_fn (freeit) {`). Not below an "#undef" of the name.
      if (const std::vector<uint32_t>* inputs = header_macros_.find(d.name, hash<std::vector<uint32_t>>(d.name))) {
        int64_t at = d.statement_begin >= 0 ? d.statement_begin : d.body_open;
        uint64_t h = hash<bool>(d.name);
        bool undefined = std::any_of(file.undefines.begin(), file.undefines.end(),
                                     [&](const std::pair<uint64_t, int64_t>& u) { return u.first == h && u.second < at; });
        std::string_view before = before_name(d.head, d.name);
        bool reads_as_a_call = d.implicit_int || before == ")" || names_no_type(before);
        for (uint32_t header : *inputs) {
          if (header != f && !undefined && (reads_as_a_call || headers.included_above(f, header, at, file.arms_of(d)))) {
            reason = "its name is a macro's";
          }
        }
        if (!reason.empty() && rewritten_at[k] < 0) {
          leave_as_written();
          continue;
        }
      }
      // A name of its list that the new list would declare is a macro's, which stands for what
      // it does there, no parameter (`rmtdir(Void)`, with `#define Void void`). Alone, it is the
      // list, as a macro's name is in the prototypes: the header stays as it is, and gives its
      // declarations that list.
      if (reason.empty() && rewritten_at[k] >= 0) {
        auto macro = std::find_if(d.undeclared.begin(), d.undeclared.end(),
                                  [&](const std::string& name) { return object_macros_.find(name, hash<MacroInputs>(name)); });
        if (macro != d.undeclared.end() && d.names_alone && d.types.size() == 1) {
          keep_list_macro(f, k);
          rewritten_at[k] = -1;
          continue;
        }
        if (macro != d.undeclared.end()) reason = "its list holds " + *macro + ", which is a macro's name";
      }
      // Rewritten with a narrow parameter type, it would no longer agree with a pointer to it
      // without parameters (`MARK (*func)();`) or with promoted ones (`int (*)(int)`), which its
      // old-style definition agrees with.
      if (reason.empty() && rewritten_at[k] >= 0 && used_as_value(d.name) &&
          std::any_of(d.types.begin(), d.types.end(), [&](const std::string& t) { return may_be_narrow(t); })) {
        reason = "its address is taken, which its narrow parameter types would not match";
      }
      // Its address passed to a function that may give the pointer a prototype of other types
      // (`qsort(v, n, size, compare)`, the C library's), which one without parameters agrees
      // with and its own would not.
      std::string outside = reason.empty() ? passed_to_other_types(d.name, d.types, headers) : std::string();
      if (!outside.empty()) reason = "its address is passed to " + outside + ", which may expect other parameter types";
      // The calls that would no longer compile against its prototype keep it in old style.
      if (reason.empty()) reason = disagreement(d.fewest_arguments, d.types);
      if (reason.empty()) reason = disagreement(d.most_arguments, d.types);
      if (reason.empty() && !d.is_static) {
        if (const Calls* calls = outside_calls_.find(d.name, hash<Calls>(d.name))) {
          reason = disagreement(calls->fewest, d.types);
          if (reason.empty()) reason = disagreement(calls->most, d.types);
        }
      }
      if (reason.empty() && d.placement_reason != nullptr) reason = d.placement_reason;
      if (reason.empty()) reason = d.kept_reason;
      // Its head or its types hold what a declaration cannot: the prototype would be none.
      if (reason.empty() && d.prototype_at >= 0 && !declares_function(prototype_of(d), d.name)) {
        reason = "called above it, and its prototype would not read as one";
      }
      if (reason.empty() && d.implicit_int && declared_otherwise(f, d.name)) {
        reason = "a declaration of it gives another return type";
        if (rewritten_at[k] < 0) {  // its "int" is not written
          leave_as_written();
          continue;
        }
      }
      if (reason.empty()) continue;
      if (rewritten_at[k] < 0) {  // in prototype form as written: it stays so, and declares nothing
        d.declares_nothing = outside.empty() ? "calls to it disagree with its definition" : reason;
        continue;
      }
      keep_old_style(f, k, reason);
    }
  }
}

bool RunDefinitions::is_narrow_rewrite(size_t file, size_t index) const {
  const FileDefinition& d = files[file].definitions[index];
  return d.form == DefinitionForm::PROTOTYPE && rewritten_[file][index] &&
         std::any_of(d.types.begin(), d.types.end(), [&](const std::string& t) { return may_be_narrow(t); });
}

namespace {

bool any_qualified(const std::vector<std::string>& types) {
  return std::any_of(types.begin(), types.end(), [](const std::string& t) {
    return !for_each_word(t, [](std::string_view word) { return qualifier_of(word) == 0; });
  });
}

}  // namespace

bool RunDefinitions::qualifies_otherwise(const FunctionDeclarator& declarator, const std::vector<std::string>& types) const {
  if (!declarator.list_read || declarator.list_types.size() != types.size()) return false;
  bool differs = false;
  for (size_t i = 0; i < types.size(); ++i) {
    const std::string& declared = declarator.list_types[i];
    if (differs_in_qualifiers(declared, types[i])) {
      differs = true;
    } else if (!same_type(declared, types[i])) {
      return false;  // another function's declaration, in another program of the run
    }
  }
  return differs;
}

NameSet RunDefinitions::rewrites_to_match() const {
  // The names that a list with qualifiers declares, where a definition's types name none.
  NameSet qualified;
  for (const FileFindings& f : files) {
    for (const FunctionDeclarator& d : f.declarations.declarators) {
      if (d.list_read && any_qualified(d.list_types)) qualified.add(d.name);
    }
  }
  NameSet names;
  for (size_t f = 0; f < files.size(); ++f) {
    for (size_t k = 0; k < files[f].definitions.size(); ++k) {
      const FileDefinition& d = files[f].definitions[k];
      bool qualifiers = d.form == DefinitionForm::PROTOTYPE && rewritten_[f][k] && (any_qualified(d.types) || qualified.contains(d.name));
      if (qualifiers || is_narrow_rewrite(f, k)) names.add(d.name);
    }
  }
  return names;
}

bool RunDefinitions::keep_unmatched_definitions(const FunctionDeclarator& declarator, size_t file, bool below_a_call,
                                                IncludedHeaders& headers) {
  bool kept = false;
  for_each_place_seen(declarator.name, file, &headers, [&](const DefinitionPlace& p) {
    const FileDefinition& d = files[p.file].definitions[p.index];
    if (is_narrow_rewrite(p.file, p.index) && !keeps_narrow_types(declarator, d.types)) {
      keep_old_style(p.file, p.index,
                     below_a_call ? "a call of it with no declaration in scope declares it without parameter types, "
                                    "which its narrow parameter types would not match"
                                  : "a declaration of it is left as it is, which its narrow parameter types would not match");
      kept = true;
    } else if (d.form == DefinitionForm::PROTOTYPE && rewritten_[p.file][p.index] && qualifies_otherwise(declarator, d.types) &&
               (p.file == file || headers.may_include(p.file, file))) {
      keep_old_style(p.file, p.index, "a prototype of it gives a pointer's target other qualifiers, which its prototype form would not match");
      kept = true;
    }
    return true;
  });
  return kept;
}

namespace {

// Whether a prototype of `d` is written, before its first call.
bool writes_prototype(const FileDefinition& d) {
  return d.form == DefinitionForm::PROTOTYPE && d.prototype_at >= 0 && d.declares_nothing.empty();
}

}  // namespace

void RunDefinitions::note_prototypes(size_t file, bool noted) {
  FileFindings& findings = files[file];
  if (!noted) {
    findings.declarations.forget_written();
    return;
  }
  for (const FileDefinition& d : findings.definitions) {
    if (writes_prototype(d)) findings.declarations.note_written(prototype_of(d), d.prototype_at);
  }
}

void RunDefinitions::plan_prototypes() {
  for (FileFindings& file : files) {
    // The edits of the definitions kept in old style go.
    const std::vector<FileDefinition>& definitions = file.definitions;
    file.edits.erase(std::remove_if(file.edits.begin(), file.edits.end(),
                                    [&](const Edit& e) { return e.definition < definitions.size() && definitions[e.definition].kept; }),
                     file.edits.end());
    std::vector<Edit> insertions;
    for (const FileDefinition& d : file.definitions) {
      if (!writes_prototype(d)) continue;
      std::string prototype = prototype_of(d);
      file.declarations.note_written(prototype, d.prototype_at);
      Edit insertion{d.prototype_at, d.prototype_at, std::move(prototype), Edit::NO_DEFINITION};
      insertion.own_line = true;
      insertions.push_back(std::move(insertion));
    }
    file.edits.insert(file.edits.end(), insertions.begin(), insertions.end());
    // In the order of their offsets; at one offset, the lines of their own first.
    std::stable_sort(file.edits.begin(), file.edits.end(), [](const Edit& a, const Edit& b) {
      return a.begin != b.begin ? a.begin < b.begin : a.own_line > b.own_line;
    });
  }
}

std::string RunDefinitions::prototype_of(const FileDefinition& d) const {
  return d.head + "(" + declared_types(d.types) + ");";
}
