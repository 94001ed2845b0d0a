#pragma once

#include <string_view>

// The conditions of conditional directives, evaluated as the preprocessor evaluates them as far as
// the macros of the configuration and of the lines read tell (macro_table.h), and the "#define"
// and "#undef" lines that change those macros.

// How long a directive's text may be: a longer condition has no value, and a longer macro value
// is kept as unknown.
constexpr size_t DIRECTIVE_TEXT_LIMIT = 4096;

// A directive's text after its name, with comments and backslash pairs taken out: at most
// DIRECTIVE_TEXT_LIMIT characters of it, and whether there was more.
struct DirectiveText {
  // The characters, as the reader's bulk scans (built twice, see reader/scan_variant.h) set them:
  // no library type of theirs, whose code the two builds would share.
  const char* data = nullptr;
  size_t length = 0;
  bool too_long = false;

  std::string_view text() const { return std::string_view(data, length); }
};

// What a condition says of its arm.
enum class Truth {
  FALSE,    // never compiled
  TRUE,     // compiled
  UNKNOWN,  // no value: it depends on what the reader cannot tell
};

// The kinds of condition: "#if" and "#elif" take an expression, "#ifdef" and "#elifdef" a name,
// "#ifndef" and "#elifndef" a name whose definition they deny.
enum class ConditionKind { EXPRESSION, DEFINED, NOT_DEFINED };

Truth evaluate_condition(ConditionKind kind, const DirectiveText& text);

// A "#define" (or, with `define` false, "#undef") line that is read. Inside an arm that may not be
// compiled it makes the name unknown.
void apply_macro_line(bool define, const DirectiveText& text, bool may_not_be_compiled);

// The command line's -D and -U arguments: "NAME", "NAME=VALUE" or "NAME(...)=VALUE" for -D (a
// NAME alone means 1), "NAME" for -U. Return false for an argument of another form.
bool is_define_argument(std::string_view argument);
bool is_undefine_argument(std::string_view argument);
void apply_define_argument(std::string_view argument);
void apply_undefine_argument(std::string_view argument);
