#include "convert/included_headers.h"

#include <algorithm>

namespace {

// A name as a path made plain: "." parts, empty ones and "dir/.." taken out, one "/" between
// the parts, a leading "/" kept. (The library's path type would cost every run of the program
// the relocations of its code at start.)
std::string plain_path(std::string_view name) {
  // Most names are plain already, but for a leading "./".
  while (name.starts_with("./")) name.remove_prefix(2);
  bool plain = !name.empty() && name.find("//") == std::string_view::npos && !name.starts_with("../") &&
               name.find("/./") == std::string_view::npos && name.find("/../") == std::string_view::npos &&
               !name.ends_with("/.") && !name.ends_with("/..") && name != "." && name != "..";
  if (plain) return std::string(name);
  std::vector<std::string_view> parts;
  for (size_t from = 0; from <= name.size();) {
    size_t slash = name.find('/', from);
    if (slash == std::string_view::npos) slash = name.size();
    std::string_view part = name.substr(from, slash - from);
    from = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string path = name.starts_with('/') ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) path += '/';
    path.append(parts[i]);
  }
  return path;
}

// The directory part of a name, with its "/" ("" for none).
std::string_view directory_of(std::string_view name) {
  size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : name.substr(0, slash + 1);
}

std::string last_part(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

IncludedHeaders::IncludedHeaders(const std::vector<FileFindings>& files)
    : files_(files), resolved_(files.size()), seen_(files.size(), 0) {}

int64_t IncludedHeaders::resolve(size_t file, const FileInclude& include) {
  std::string_view written = files_[file].name_of(include);
  if (written.empty() || files_[file].path.empty()) return -1;
  if (plain_.empty()) {  // the inputs by name, once an include asks
    plain_.resize(files_.size());
    for (size_t f = 0; f < files_.size(); ++f) {
      if (files_[f].path.empty()) continue;
      plain_[f] = plain_path(files_[f].path);
      by_last_part_[last_part(plain_[f])].push_back(f);
      by_path_.emplace(plain_[f], f);
    }
  }
  // Most headers (the system's) are no input's: none has their name's last part.
  auto candidates = by_last_part_.find(last_part(written));
  if (candidates == by_last_part_.end()) return -1;
  std::string name = plain_path(written);
  if (include.quoted) {
    auto found = by_path_.find(plain_path(std::string(directory_of(files_[file].path)).append(written)));
    if (found != by_path_.end()) return static_cast<int64_t>(found->second);
  }
  // Found by a directory the build names: the one input whose name ends in the header's.
  while (name.starts_with("../")) name.erase(0, 3);
  int64_t found = -1;
  for (size_t f : candidates->second) {
    const std::string& path = plain_[f];
    if (path != name && !path.ends_with("/" + name)) continue;
    if (found >= 0) return -1;
    found = static_cast<int64_t>(f);
  }
  return found;
}

bool IncludedHeaders::includes(size_t file, size_t header) {
  return found_above(file, INT64_MAX, nullptr, [&](size_t h) { return h == header; });
}

bool IncludedHeaders::may_include(size_t file, size_t header) {
  if (files_[header].path.empty()) return false;
  if (includes(file, header)) return true;
  std::string name = last_part(plain_path(files_[header].path));
  const FileFindings& findings = files_[file];
  return std::any_of(findings.includes.begin(), findings.includes.end(),
                     [&](const FileInclude& include) { return last_part(findings.name_of(include)) == name; });
}

bool IncludedHeaders::may_know(size_t file, std::string_view name) {
  auto knows = [&](size_t input) {
    const FileFindings& findings = files_[input];
    for (const FileDefinition& d : findings.definitions) {
      if (d.name == name) return true;
    }
    for (const FunctionDeclarator& d : findings.declarations.declarators) {
      if (d.name == name) return true;
    }
    return false;
  };
  return knows(file) || found_above(file, INT64_MAX, nullptr, knows);
}
