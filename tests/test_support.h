#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "analysis/token_list.h"
#include "reader/input_stream.h"
#include "reader/reader_state.h"

// Helpers shared by the unit tests.

// A descriptor reading `content`, from an anonymous in-memory file.
inline int memory_file(const std::string& content) {
  int fd = memfd_create("declmine-test", 0);
  if (fd < 0 || write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
    perror("memory_file");
    return -1;
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// Everything written to a descriptor made by memory_file.
inline std::string memory_file_content(int fd) {
  std::string content;
  lseek(fd, 0, SEEK_SET);
  char block[4096];
  ssize_t n;
  while ((n = read(fd, block, sizeof block)) > 0) content.append(block, static_cast<size_t>(n));
  return content;
}

// An input stream reading `content` from memory through a buffer of `capacity` bytes (at least
// two), with the reader state reset as it is before every input.
struct MemoryInput {
  MemoryInput(const std::string& content, size_t capacity)
      : fd(memory_file(content)), buffer(capacity, '\0') {
    open_input_stream(in, fd, reinterpret_cast<unsigned char*>(buffer.data()), capacity);
    reset_reader_state();
  }
  ~MemoryInput() { close(fd); }
  int fd;
  std::string buffer;
  InputStream in;
};

// A token list with an empty head and then `words`.
inline TokenList make_list(std::initializer_list<const char*> words) {
  TokenList list;
  token_list_start(list);
  for (const char* w : words) token_list_append(list, w);
  return list;
}

// The texts of a list, each followed by "|", so that empty tokens show.
inline std::string list_texts(TokenSpan list) {
  std::string texts;
  for (Token t : list) texts += std::string(token_texts.text(t)) + "|";
  return texts;
}
