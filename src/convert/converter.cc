#include "convert/converter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "convert/header_rewrite.h"
#include "output/writer.h"

namespace {

// The output line before a rewritten list is kept up to this length; past it, only its width.
constexpr size_t LINE_KEPT = 4096;

}  // namespace

void Converter::start(InputStream& in, const char* name) {
  in_ = &in;
  name_ = name;
  taken_to_ = 0;
  hold_from_ = -1;
  held_.clear();
  line_.clear();
  line_too_long_ = false;
  line_columns_ = 0;
  rewritten_ = 0;
  in.before_refill = &Converter::take_block;
  in.watcher = this;
}

int64_t Converter::read_to() const { return offset_of(*in_, in_->pos); }

void Converter::take_block(void* self, const InputStream& in) {
  static_cast<Converter*>(self)->take_block_up_to(offset_of(in, in.end));
}

std::string_view Converter::block_bytes(int64_t begin, int64_t end) const {
  const unsigned char* first = in_->buffer + 1 + (begin - in_->offset);
  return std::string_view(reinterpret_cast<const char*>(first), static_cast<size_t>(end - begin));
}

void Converter::take_block_up_to(int64_t offset) {
  if (offset <= taken_to_) return;
  std::string_view bytes = block_bytes(taken_to_, offset);
  if (holding()) {
    held_.append(bytes);
  } else {
    write_out(bytes);
  }
  taken_to_ = offset;
}

void Converter::write_out(std::string_view bytes) {
  output_bytes(bytes.data(), bytes.size());
  // The last line so far, for aligning a list written one parameter per line.
  if (const void* newline = memrchr(bytes.data(), '\n', bytes.size())) {
    line_.clear();
    line_too_long_ = false;
    line_columns_ = 0;
    bytes.remove_prefix(static_cast<const char*>(newline) - bytes.data() + 1);
  }
  line_columns_ = columns_after(bytes, line_columns_);
  if (line_too_long_ || line_.size() + bytes.size() > LINE_KEPT) {
    line_too_long_ = true;
    line_.clear();
  } else {
    line_.append(bytes);
  }
}

void Converter::open_list(int64_t offset) {
  int64_t from = offset + 1;  // the "(" itself stays
  if (holding()) {
    release_to(from, true);
    return;
  }
  if (from < taken_to_) return;  // already written out: this list cannot be rewritten
  take_block_up_to(from);
  hold_from_ = from;
  held_.clear();
}

void Converter::release_to(int64_t offset, bool keep_holding) {
  if (!holding()) {
    if (offset > taken_to_) take_block_up_to(std::min(offset, read_to()));
    return;
  }
  // The held bytes before `offset` are written out; past what is held, the buffer's.
  int64_t held_end = hold_from_ + static_cast<int64_t>(held_.size());
  size_t from_held = static_cast<size_t>(std::clamp(offset, hold_from_, held_end) - hold_from_);
  write_out(std::string_view(held_).substr(0, from_held));
  held_.erase(0, from_held);
  hold_from_ += static_cast<int64_t>(from_held);
  if (!keep_holding) {
    write_out(held_);
    held_.clear();
    hold_from_ = -1;
    if (offset > taken_to_) take_block_up_to(std::min(offset, read_to()));
    return;
  }
  if (offset > taken_to_) {
    // Bytes still in the buffer before `offset`: out with them, and hold from there.
    hold_from_ = -1;
    take_block_up_to(offset);
    hold_from_ = offset;
  }
}

DefinitionConsumer Converter::consumer() {
  DefinitionConsumer consumer;
  consumer.context = this;
  consumer.tracks_positions = true;
  consumer.definition = [](void* self, const Definition& found) {
    static_cast<Converter*>(self)->rewrite_definition(found);
  };
  consumer.list_opens = [](void* self, int64_t offset) { static_cast<Converter*>(self)->open_list(offset); };
  consumer.statement_begins = [](void* self, int64_t words_given_back_at) {
    static_cast<Converter*>(self)->at_statement(words_given_back_at);
  };
  return consumer;
}

void Converter::at_statement(int64_t words_given_back_at) {
  bool given_back = words_given_back_at >= 0;
  release_to(given_back ? words_given_back_at : read_to(), given_back);
}

void Converter::rewrite_definition(const Definition& header) {
  if (!holding() || hold_from_ != header.list_open + 1 || header.body_open < taken_to_ ||
      (!header.has_declarations && !header.names_only) || header.list_is_macro) {
    release_to(read_to(), false);
    return;
  }
  // The header's text: what is held, then what the buffer has up to the body's "{".
  std::string text = held_;
  text.append(block_bytes(taken_to_, header.body_open));
  ListPlace place;
  if (!line_too_long_) place.before = &line_;
  place.columns = line_columns_;
  HeaderRewrite rewrite;
  if (header.header_is_macro) {
    rewrite.outcome = HeaderRewrite::LEFT;
    rewrite.reason = "its name is a macro's";
  } else {
    rewrite = rewrite_header(text, header.has_declarations, place);
  }
  if (rewrite.outcome == HeaderRewrite::LEFT) {
    fprintf(messages, "%s:%lld: %.*s: left in old style: %s\n", name_,
            static_cast<long long>(header.line), static_cast<int>(header.name.size()),
            header.name.data(), rewrite.reason.c_str());
  }
  if (rewrite.outcome != HeaderRewrite::REWRITTEN) {
    release_to(read_to(), false);
    return;
  }
  write_out(rewrite.text);
  // What follows the rewritten part up to the "{" stays: the blanks and comments before the body.
  write_out(std::string_view(text).substr(rewrite.replaced));
  held_.clear();
  hold_from_ = -1;
  taken_to_ = header.body_open;
  ++rewritten_;
}

void Converter::finish() {
  release_to(read_to(), false);
  take_block_up_to(offset_of(*in_, in_->end));
  in_->before_refill = nullptr;
  in_->watcher = nullptr;
}
