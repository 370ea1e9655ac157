// The standard streams as the program's byte source and text outputs, for the modes for
// scripts, and the one way the entry point writes a line to stdout or stderr.
#pragma once

#include <cstdio>
#include <string_view>

#include "cli/script_modes.h"

namespace durvo {

// Writes `text` to `stream` as it is (the caller adds the line end).
void put(std::FILE* stream, std::string_view text);

// Standard input, read as it comes; a failed read throws StreamFailed.
class FdInput final : public ByteSource {
 public:
  std::size_t read(char* buffer, std::size_t size) override;
};

// A descriptor written whole, waiting while a pipe is full; a closed pipe throws
// OutputClosed, any other failure StreamFailed with `name`.
class FdOutput final : public TextOutput {
 public:
  FdOutput(int fd, const char* name) : fd_(fd), name_(name) {}
  void write(std::string_view text) override;

 private:
  int fd_;
  const char* name_;
};

}  // namespace durvo
