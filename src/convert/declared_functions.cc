#include "convert/declared_functions.h"

#include <algorithm>
#include <iterator>

#include "convert/conditional_arms.h"
#include "convert/parameter_types.h"
#include "language/c_words.h"
#include "language/char_classes.h"

namespace {

ListToken list_token(const WalkStatement& s, const WalkToken& t) {
  switch (t.kind) {
    case WalkToken::NAME:
    case WalkToken::NUMBER: return ListToken{s.text(t), true};
    case WalkToken::LITERAL: return ListToken{"\"\"", false};
    default: return ListToken{std::string_view(&single_characters.at[static_cast<unsigned char>(t.mark)], 1), false};
  }
}

bool is_tag_word(std::string_view word) { return word == "struct" || word == "union" || word == "enum"; }

// The ")" that closes the group whose "(" is `open`, or the statement's end.
size_t group_end(const WalkStatement& s, size_t open) {
  size_t close = open;
  for (int depth = 0; close < s.count; ++close) {
    if (s.is(close, '(')) ++depth;
    if (s.is(close, ')') && --depth == 0) break;
  }
  return close;
}

// Reads the parameters of the list between tokens `from` and `to` (neither among them) into
// `parameters`, and their types into `f`, where it can be read.
bool read_list(const WalkStatement& s, size_t from, size_t to, std::vector<ListToken>& list,
               std::vector<ListParameter>& parameters, FunctionDeclarator& f) {
  list.clear();
  for (size_t i = from + 1; i < to; ++i) list.push_back(list_token(s, s.tokens[i]));
  if (!read_parameters(list, parameters)) return false;
  for (const ListParameter& p : parameters) f.list_types.push_back(p.type);
  return true;
}

}  // namespace

void FileDeclarations::record(const WalkStatement& s, size_t specifiers, const std::vector<Declarator>& declarators,
                              const std::function<bool(std::string_view)>& gives_no_type_too) {
  auto no_type = [&](std::string_view word) { return gives_no_type(word) || gives_no_type_too(word); };
  size_t first = this->declarators.size();
  std::vector<ListToken> list;
  std::vector<ListParameter> parameters;
  for (const Declarator& d : declarators) {
    if (d.name == Declarator::NONE || (d.list_open == Declarator::NONE && !d.macro_after_name)) continue;
    FunctionDeclarator f;
    const WalkToken& name = s.tokens[d.name];
    f.name.assign(s.text(name));
    f.name_at = name.begin;
    f.macro_after_name = d.macro_after_name;
    if (d.macro_after_name) {
      // The list in the macro's double parentheses, alone in its group: f PARAMS ((char c)).
      size_t open = d.name + 3;
      size_t close = group_end(s, open);
      if (s.is(open - 1, '(') && s.is(open, '(') && s.is(close + 1, ')')) {
        f.list_read = read_list(s, open, close, list, parameters, f);
      }
    } else {
      f.empty_list = d.list_close == d.list_open + 1;
      size_t after = d.list_close + 1;
      f.more_after_list = after < s.count && !s.is(after, ',') && !s.is(after, ')') &&
                          !(s.is_name(after) && is_extension_word(s.text(s.tokens[after])) && s.is(after + 1, '('));
      f.list_begin = s.tokens[d.list_open].end;
      f.list_end = s.tokens[d.list_close].begin;
      if (read_list(s, d.list_open, d.list_close, list, parameters, f)) {
        f.parameters = static_cast<int>(parameters.size());
        f.list_read = !f.empty_list;
        for (size_t i = 0; i < parameters.size(); ++i) {
          const ListParameter& p = parameters[i];
          if (p.type != "int" && p.type != "double") continue;
          WideParameter wide{i, s.tokens[d.list_open + 1 + p.first].begin, s.tokens[d.list_open + p.end].end, p.type, {}};
          if (p.name != ListParameter::NONE) wide.name.assign(list[p.name].text);
          f.wide.push_back(std::move(wide));
        }
      }
    }
    // A macro's call that may build the declaration of the name inside it, with its list or
    // without (`E void FDECL(f, (char *, BOOLEAN_P));`, `void NDECL(f);`, and with its type's words
    // inside, `_PROTOTYPE(char *strsave, (char *s));`): a declarator of its own, where words give
    // its type and nothing but the declaration's end or another declarator follows (`MY(f) (bfd *)`
    // builds another name; `libc_hidden_proto (f)` declares no type).
    size_t inner = d.list_open + 1;
    size_t past = inner;  // past the words and "*"s before the list
    while (past < d.list_close && (s.is_name(past) || s.is(past, '*'))) ++past;
    bool with_list = past > inner && s.is(past, ',') && s.is(past + 1, '(');
    bool alone = d.list_close + 1 == s.count || s.is(d.list_close + 1, ',');
    size_t named = past - 1;  // the name, last before the list
    bool a_name = past > inner && s.is_name(named) && !is_type_keyword(s.text(s.tokens[named])) &&
                  !gives_no_type(s.text(s.tokens[named]));
    bool typed = specifiers > 0 || named > inner;
    if (!d.macro_after_name && typed && alone && a_name && (with_list || (past == d.list_close && named == inner))) {
      size_t close = with_list ? group_end(s, past + 1) : past;
      if (!with_list || close + 1 == d.list_close) {
        FunctionDeclarator built;
        built.name.assign(s.text(s.tokens[named]));
        built.name_at = s.tokens[named].begin;
        built.macro_after_name = true;
        built.built_by = f.name;
        built.list_read = with_list && read_list(s, past + 1, close, list, parameters, built);
        this->declarators.push_back(std::move(f));
        this->declarators.push_back(std::move(built));
        continue;
      }
    }
    this->declarators.push_back(std::move(f));
  }
  if (this->declarators.size() == first) return;
  bool typed = false;
  for (size_t i = 0; i < specifiers; ++i) {
    typed = typed || s.tokens[i].kind != WalkToken::NAME || !no_type(s.text(s.tokens[i]));
  }
  // A word between a declarator's "*" and its name (`*FAR f()`) may give the type, as for the
  // definitions' prototypes.
  for (const Declarator& d : declarators) {
    for (size_t i = d.first; d.name != Declarator::NONE && i < d.name; ++i) {
      typed = typed || (s.tokens[i].kind == WalkToken::NAME && !no_type(s.text(s.tokens[i])));
    }
  }
  // "int" goes before a name or a "*", never before another mark (`(*fp(a))`), as for definitions.
  const WalkToken& opening = s.tokens[declarators.front().first];
  typed = typed || !(opening.kind == WalkToken::NAME || (opening.kind == WalkToken::MARK && opening.mark == '*'));
  std::string_view words[16];  // more are no keywords' alone
  bool keywords = specifiers <= std::size(words);
  for (size_t i = 0; keywords && i < specifiers; ++i) {
    keywords = s.tokens[i].kind == WalkToken::NAME;
    words[i] = s.text(s.tokens[i]);
  }
  std::string returns = keywords ? keyword_type(std::span<const std::string_view>(words, specifiers)) : "?";
  for (size_t k = first; k < this->declarators.size(); ++k) this->declarators[k].returns = returns;
  statements.push_back(DeclarationStatement{s.begin, s.end, s.in_body, s.has_directive, s.after_stray_brace, typed,
                                            s.tokens[declarators.front().first].begin, first,
                                            this->declarators.size() - first, static_cast<uint32_t>(arms.size()),
                                            static_cast<uint32_t>(s.arms.size())});
  arms.insert(arms.end(), s.arms.begin(), s.arms.end());
}

namespace {

// Walks `text` as an input of its own, handing `visit` each statement it finds (null for one it
// does not hand out).
template <typename Visit>
void walk_text(std::string_view text, Visit visit) {
  WalkListener listener;
  listener.context = &visit;
  listener.statement = [](void* context, const WalkStatement* s) { (*static_cast<Visit*>(context))(s); };
  SourceWalker walker(listener);
  walker.feed(text.data(), text.size(), 0);
  walker.finish();
}

void note_names_at(FileDeclarations& declarations, const WalkStatement& s, int64_t offset) {
  int depth = 0;
  for (size_t i = 0; i < s.count; ++i) {
    if (s.is(i, '(')) ++depth;
    if (s.is(i, ')')) --depth;
    if (!s.is_name(i)) continue;
    std::string_view word = s.text(s.tokens[i]);
    if (!is_type_keyword(word)) {  // every type needs them known (and tag words are some)
      declarations.known_names.note(word, offset);
    } else if (depth == 0 && is_tag_word(word) && s.is_name(i + 1)) {
      declarations.known_tags.note(s.text(s.tokens[i + 1]), offset);
    }
  }
}

}  // namespace

void FileDeclarations::note_names(const WalkStatement& s) { note_names_at(*this, s, s.begin); }

void FileDeclarations::note_written(std::string_view prototype, int64_t offset) {
  walk_text(prototype, [&](const WalkStatement* s) {
    if (s != nullptr && !s->in_body) note_names_at(*this, *s, offset);
  });
}

void FileDeclarations::note_macro(std::string_view name, int64_t offset) { known_names.note(name, offset); }

void FileDeclarations::seal() {
  // Only a declaration's types ask what is known.
  known_names.seal(!statements.empty());
  known_tags.seal(!statements.empty());
  function_macros.clear();
}

void FunctionMacros::note(std::string_view name, int64_t offset, const std::vector<std::string>& parameters,
                          bool builds_header, Arms at) {
  bool variadic = !parameters.empty() && parameters.back() == "__VA_ARGS__";
  places_.at(name, NameTable<std::vector<Place>>::hash_of(name))
      .push_back(Place{offset, at.arms, at.first_arms, parameters.size() - variadic, variadic, builds_header});
}

void FunctionMacros::forget(std::string_view name, Arms at) {
  std::vector<Place>* places = places_.find(name, NameTable<std::vector<Place>>::hash_of(name));
  if (places == nullptr) return;
  std::erase_if(*places, [&](const Place& place) { return arms_within(place.arms, at.arms); });
}

bool FunctionMacros::compiled_with(const Place& place, Arms at) {
  // Where the two paths of arms part, two arms of one conditional are never compiled together;
  // those of two conditionals may be.
  const std::vector<uint32_t>& arms = at.arms;
  auto parted = std::mismatch(place.arms.begin(), place.arms.end(), arms.begin(), arms.end());
  if (parted.first == place.arms.end() || parted.second == arms.end()) return true;
  size_t depth = static_cast<size_t>(parted.first - place.arms.begin());
  return place.first_arms[depth] != at.first_arms[depth];
}

bool FunctionMacros::may_call(std::string_view name, int64_t offset, size_t parameters, Arms at) const {
  const std::vector<Place>* places = places_.find(name, NameTable<std::vector<Place>>::hash_of(name));
  if (places == nullptr) return false;
  return std::any_of(places->begin(), places->end(), [&](const Place& place) {
    if (place.offset >= offset) return false;
    // A list that its parameters take one for one: converted, or declared with its types, it is
    // still a call of as many arguments. One of no parameters takes no "void" and no type. One
    // that builds a header from its arguments takes none so.
    bool one_for_one = place.parameters > 0 && (place.variadic ? parameters >= place.parameters : parameters == place.parameters);
    if (one_for_one && !place.builds_header) return false;
    return compiled_with(place, at);
  });
}

bool FunctionMacros::may_take_nothing(std::string_view name, int64_t offset, Arms at) const {
  const std::vector<Place>* places = places_.find(name, NameTable<std::vector<Place>>::hash_of(name));
  return places != nullptr && std::any_of(places->begin(), places->end(), [&](const Place& place) {
           return place.offset < offset && place.parameters == 0 && !place.variadic && compiled_with(place, at);
         });
}

void KnownNames::note(std::string_view name, int64_t offset) {
  if (is_sealed_) {
    late_.emplace_back(name, offset);
    return;
  }
  int64_t& known = table_.at(name, NameTable<int64_t>::hash_of(name));
  if (known == 0) known = offset + 1;
}

void KnownNames::seal(bool keep) {
  is_sealed_ = true;
  sealed_.clear();
  names_.clear();
  if (keep) {
    table_.for_each([&](std::string_view name, int64_t known) {
      sealed_.push_back(Sealed{NameTable<int64_t>::hash_of(name), known, static_cast<uint32_t>(names_.size()),
                               static_cast<uint32_t>(name.size())});
      names_.append(name);
    });
    std::sort(sealed_.begin(), sealed_.end(), [](const Sealed& a, const Sealed& b) { return a.hash < b.hash; });
    sealed_.shrink_to_fit();
    names_.shrink_to_fit();
  }
  table_ = NameTable<int64_t>{};
}

bool KnownNames::known_before(std::string_view name, int64_t offset) const {
  for (const auto& [late, known] : late_) {
    if (late == name && known <= offset) return true;  // it stands before what is there
  }
  uint64_t hash = NameTable<int64_t>::hash_of(name);
  if (sealed_.empty()) {
    const int64_t* known = table_.find(name, hash);
    return known != nullptr && *known - 1 < offset;
  }
  auto at = std::lower_bound(sealed_.begin(), sealed_.end(), hash, [](const Sealed& e, uint64_t h) { return e.hash < h; });
  for (; at != sealed_.end() && at->hash == hash; ++at) {
    if (std::string_view(names_).substr(at->at, at->length) == name) return at->known - 1 < offset;
  }
  return false;
}

bool FileDeclarations::knows(std::string_view type, int64_t offset,
                             const std::function<bool(std::string_view, bool)>* elsewhere) const {
  bool after_tag_word = false;
  return for_each_word(type, [&](std::string_view word) {
    bool tag = after_tag_word;
    after_tag_word = is_tag_word(word);
    if (tag) return known_tags.known_before(word, offset) || (elsewhere != nullptr && (*elsewhere)(word, true));
    if (after_tag_word || is_type_keyword(word) || word == "_Bool" || (word[0] >= '0' && word[0] <= '9')) return true;
    return known_names.known_before(word, offset) || (elsewhere != nullptr && (*elsewhere)(word, false));
  });
}

bool declares_function(std::string_view text, std::string_view name) {
  int statements = 0;
  bool declares = false;
  walk_text(text, [&](const WalkStatement* s) {
    ++statements;
    size_t specifiers = 0;
    std::vector<Declarator> declarators;
    if (s == nullptr || s->in_body || s->ends_in_body || s->has_directive || !read_declarators(*s, specifiers, declarators)) return;
    for (const Declarator& d : declarators) {
      // Its own list is the one written last: in `int f ()(int);` it would be the "()".
      if (d.name != Declarator::NONE && d.list_open != Declarator::NONE && !d.macro_after_name &&
          d.list_close + 1 == s->count && s->text(s->tokens[d.name]) == name) {
        declares = true;
      }
    }
  });
  return statements == 1 && declares;
}
