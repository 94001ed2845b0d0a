#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "convert/conditional_arms.h"
#include "convert/converter.h"

// Whether a file so named is a header: its name ends in ".h". The conversion reads the headers
// of a run first, and what they declare is known to the files that include them.
inline bool is_header_name(std::string_view name) { return name.ends_with(".h"); }

// The inputs of a run that its inputs' "#include" lines name, and the functions those headers
// declare: a call below such a line is in the scope of their declarations, as a compiler reads
// the input.
class IncludedHeaders {
 public:
  explicit IncludedHeaders(const std::vector<FileFindings>& files);

  // Whether a header of the run that input `file` includes above `offset` wherever what stands in
  // `arms` is compiled, or one that such a header includes in its turn (outside conditionals, or
  // inside its guard alone), declares `name` at file level so (by a declaration that
  // `declares(declarator)` counts, or a definition).
  template <typename Counts>
  bool declared_above(size_t file, std::string_view name, int64_t offset, std::span<const uint32_t> arms,
                      Counts declares) {
    return found_above(file, offset, arms, [&](size_t header) { return declares_name(header, name, declares); });
  }
  // Whether input `header` is one of those headers.
  bool included_above(size_t file, size_t header, int64_t offset, std::span<const uint32_t> arms) {
    return found_above(file, offset, arms, [&](size_t h) { return h == header; });
  }
  // Whether input `file` may include input `header`: an include of its, or of a header it
  // includes, names that header, in whatever arms; or one of its own includes is written with the
  // header's last name part, which the run may not tell apart from others of that name.
  bool may_include(size_t file, size_t header);
  // Whether an include of input `file`, or of a header it includes, names input `header`, in
  // whatever arms.
  bool includes(size_t file, size_t header);
  // Whether input `file` itself, or a header of the run that it includes anywhere, or one that
  // such a header includes in its turn, declares or defines a function `name` in whatever arms
  // of conditionals, or in a body: where none does, a name of the input is none of its.
  bool may_know(size_t file, std::string_view name);

 private:
  // Whether `finds` holds for a header of the run that input `file` includes above `offset`
  // wherever what stands in `arms` is compiled, or for one that such a header includes in its turn
  // (outside conditionals, or inside its guard alone).
  // With `arms` null, every include counts, in whatever arms it stands.
  template <typename Finds>
  bool found_above(size_t file, int64_t offset, const std::span<const uint32_t>* arms, Finds finds);
  template <typename Finds>
  bool found_above(size_t file, int64_t offset, std::span<const uint32_t> arms, Finds finds) {
    return found_above(file, offset, &arms, finds);
  }
  // The input that include `include` of input `file` names: the one named so beside `file`, for
  // a quoted name, or else the one input whose name ends in it; -1 for none, or several.
  int64_t resolve(size_t file, const FileInclude& include);
  // Whether input `header` declares `name` at file level, outside conditionals or inside its
  // guard alone, as `declares` counts its declarations, or defines it so.
  template <typename Counts>
  bool declares_name(size_t header, std::string_view name, Counts declares) const;

  const std::vector<FileFindings>& files_;
  std::vector<std::string> plain_;  // each input's name made plain, once an include asks
  std::unordered_map<std::string, size_t> by_path_;  // each input by that name
  std::unordered_map<std::string, std::vector<size_t>> by_last_part_;  // by its name's last part
  // Of each input's includes, once asked, those that name an input: its index among them, and
  // that input's.
  struct Resolved {
    size_t include;
    size_t input;
  };
  std::vector<std::optional<std::vector<Resolved>>> resolved_;
  std::vector<uint32_t> seen_;  // by input: the search that last looked in it
  uint32_t search_ = 0;
};

template <typename Counts>
bool IncludedHeaders::declares_name(size_t header, std::string_view name, Counts declares) const {
  // Read afresh at each ask: few functions are called above their definitions, and a table of
  // every name of every header looked in would cost more memory than the run's findings.
  const FileFindings& findings = files_[header];
  for (const FileDefinition& d : findings.definitions) {
    if (d.unconditional && d.name == name) return true;  // a definition declares its function too
  }
  const FileDeclarations& declarations = findings.declarations;
  size_t next_definition = 0;
  for (const DeclarationStatement& s : declarations.statements) {
    if (s.in_body || !unconditional_arms(declarations.arms_of(s), findings.guard_arm)) continue;
    // Not the old-style declarations of a definition's header (`f(c) c; {`), which the
    // conversion makes part of a prototype's list.
    if (in_definition_header(s, findings.definition_bodies, next_definition)) continue;
    for (size_t k = s.first; k < s.first + s.count; ++k) {
      const FunctionDeclarator& d = declarations.declarators[k];
      if (d.name == name && declares(d)) return true;
    }
  }
  return false;
}

template <typename Finds>
bool IncludedHeaders::found_above(size_t file, int64_t offset, const std::span<const uint32_t>* arms, Finds finds) {
  bool anywhere = arms == nullptr;
  ++search_;
  std::vector<size_t> headers;  // to be looked in
  auto include_from = [&](size_t input, int64_t before, const std::span<const uint32_t>* within) {
    std::optional<std::vector<Resolved>>& resolved = resolved_[input];
    if (!resolved) {
      resolved.emplace();
      const std::vector<FileInclude>& includes = files_[input].includes;
      for (size_t i = 0; i < includes.size(); ++i) {
        int64_t header = resolve(input, includes[i]);
        if (header >= 0) resolved->push_back(Resolved{i, static_cast<size_t>(header)});
      }
    }
    for (const Resolved& r : *resolved) {
      const FileInclude& include = files_[input].includes[r.include];
      if (include.offset >= before) break;
      std::span<const uint32_t> at = files_[input].arms_of(include);
      bool compiled = anywhere || (within != nullptr ? arms_within(*within, at) : unconditional_arms(at, files_[input].guard_arm));
      if (!compiled || seen_[r.input] == search_) continue;
      seen_[r.input] = search_;
      headers.push_back(r.input);
    }
  };
  seen_[file] = search_;
  include_from(file, offset, arms);
  while (!headers.empty()) {
    size_t header = headers.back();
    headers.pop_back();
    if (finds(header)) return true;
    include_from(header, INT64_MAX, nullptr);
  }
  return false;
}
