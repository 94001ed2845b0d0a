#include "convert/conversion.h"

#include <algorithm>
#include <vector>

#include "analysis/declaration_scanner.h"
#include "conditions/macro_table.h"
#include "convert/converter.h"
#include "convert/rewriter.h"
#include "convert/source_walker.h"
#include "convert/survey.h"
#include "reader/input_stream.h"
#include "reader/reader_state.h"

Conversion::Conversion(size_t inputs) { run_.files.resize(inputs); }

int Conversion::learn(size_t input, std::string_view path, int fd, unsigned char* buffer, size_t capacity) {
  InputStream in;
  open_input_stream(in, fd, buffer, capacity);
  reset_reader_state();
  macro_table.start_input();  // each input is compiled on its own
  run_.files[input] = FileFindings{};
  run_.files[input].path.assign(path);
  Survey survey(run_, input);
  SourceWalker walker(survey.listener(), survey.walk_names());
  survey.watch(&walker);
  Converter converter;
  converter.start(in, run_.files[input], &walker, &run_);
  DefinitionConsumer consumer = converter.consumer();
  scan_declarations(in, ScanSettings{true}, &consumer);  // static functions are converted too
  if (in.error != 0) return in.error;
  converter.finish();
  survey.finish();
  // What every input keeps for the whole run, without the room its growth left.
  FileFindings& findings = run_.files[input];
  if (findings.cplusplus) {  // left as it is, and no function of it is the run's
    findings.edits.clear();
    findings.definitions.clear();
    findings.messages.clear();
    findings.declarations.statements.clear();
    findings.declarations.declarators.clear();
  }
  findings.includes.shrink_to_fit();
  findings.include_names.shrink_to_fit();
  findings.include_arms.shrink_to_fit();
  findings.definition_arms.shrink_to_fit();
  run_.files[input].declarations.seal();
  run_.learn(input);
  return 0;
}

void Conversion::plan() {
  run_.plan_definitions();
  headers_ = std::make_unique<IncludedHeaders>(run_.files);
  // A call that a header included above it declares is in the scope of that declaration: no
  // call that declares the function without parameter types. (Told now, while every input's
  // declarations are there: the second reading lets each go once it is written.)
  for (size_t input = 0; input < run_.files.size(); ++input) {
    for (FunctionDeclarator& d : run_.files[input].declarations.declarators) {
      if (d.implicit_call_at >= 0 &&
          headers_->declared_above(input, d.name, d.implicit_call_at, d.implicit_call_arms, [](const FunctionDeclarator&) { return true; })) {
        d.implicit_call_at = -1;
      }
      d.implicit_call_arms = {};
    }
  }
  // A declaration left as it is written agrees with no prototype that keeps a narrow type where
  // it gives the promoted one, or gives none, or other qualifiers of what a pointer points to:
  // such a definition stays in old style, and so may
  // leave other declarations as they are, until none does. Only the inputs that declare such a
  // definition's name are read for it, each with what the prototypes to be written there make
  // known, as the second reading will.
  for (NameSet narrow = run_.rewrites_to_match(); !narrow.empty(); narrow = run_.rewrites_to_match()) {
    bool kept = false;
    for (size_t input = 0; input < run_.files.size(); ++input) {
      const std::vector<FunctionDeclarator>& declared = run_.files[input].declarations.declarators;
      if (std::none_of(declared.begin(), declared.end(), [&](const FunctionDeclarator& d) { return narrow.contains(d.name); })) {
        continue;
      }
      run_.note_prototypes(input, true);
      {
        Rewriter rewriter(run_, input, headers_.get());
        for (const FunctionDeclarator* d : rewriter.left_as_written()) {
          kept = run_.keep_unmatched_definitions(*d, input, rewriter.left_below_a_call(d), *headers_) || kept;
        }
      }
      run_.note_prototypes(input, false);
    }
    if (!kept) break;
  }
  run_.plan_prototypes();
}

Rewriter& Conversion::rewriter(size_t input) {
  if (rewriter_ == nullptr || rewriting_ != input) {
    rewriter_ = std::make_unique<Rewriter>(run_, input, headers_.get());
    rewriting_ = input;
  }
  return *rewriter_;
}

bool Conversion::changes(size_t input) { return rewriter(input).changes(); }

int Conversion::write(size_t input, int fd, const char* name, FILE* messages, unsigned char* buffer,
                      size_t capacity, bool to_output, bool again) {
  Rewriter& rewriter = this->rewriter(input);
  int error = rewriter.write(fd, buffer, capacity, to_output);
  if (error != 0) return error;
  for (const FileMessage& m : rewriter.messages()) {
    fprintf(messages, "%s:%lld: %.*s: %s\n", name, static_cast<long long>(m.line), static_cast<int>(m.name.size()),
            m.name.data(), m.text.c_str());
  }
  rewriter_.reset();  // a reading of its own for each write
  // What the input declares is not needed again, unless it is.
  if (!again) run_.files[input].declarations = FileDeclarations{};
  return 0;
}
