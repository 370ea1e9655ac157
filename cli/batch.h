// Batch mode: the calculator run on an in-memory screen with command lines for keys. The
// same start-up, command loop, dispatch and console as the screen; its terminal hands over
// the lines' characters one key at a time, keeps a virtual clock, and makes no sound.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/calc_state.h"
#include "coax/catalogue.h"
#include "coax/user_lines.h"

namespace durvo {

// Where the lines come from: read() fills up to `size` bytes and returns how many, 0 at
// the end of the input. Called only when the calculator waits for a key.
class ByteSource {
 public:
  virtual std::size_t read(char* buffer, std::size_t size) = 0;

 protected:
  ~ByteSource() = default;
};

// A source over a text held in memory (the one-shot answers, tests).
class TextSource final : public ByteSource {
 public:
  explicit TextSource(std::string text) : text_(std::move(text)) {}
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  std::string text_;
  std::size_t at_ = 0;
};

// Told each time a pass's command read begins: the state then, the catalogue, and the
// messages shown since the last report (see BatchTerminal::take_messages).
using CommandReadReport = std::function<void(const CalcState& state, const CoaxCatalogue& catalogue,
                                             const std::vector<std::string>&)>;

struct BatchResult {
  enum class End {
    input_ended,            // at a command read: the normal end
    quit,                   // "Quit" ran the exit sequence
    input_ended_at_prompt,  // a number prompt still waited for its line
    radio_refused,          // the radio's frequency could not be entered; nothing was read
    refused_line,           // strict: a line was refused or named no command; no report after it
  };
  End end = End::input_ended;
  std::string command;                // for input_ended_at_prompt: the command whose prompt waited
  std::vector<std::string> messages;  // shown after the last report
  std::size_t line = 0;               // for refused_line: the line, counted from 1
  std::string why;                    // for refused_line: what was wrong with it, one line
};

// Runs the calculator on `input` until it ends or "Quit". A line ends at LF, and one CR
// right before the LF is dropped; a last line without LF counts as a line. Bytes are text:
// valid UTF-8 gives its characters, any other byte a character of its own, and no escape
// sequence is decoded. The line input takes or refuses each character as it does a typed
// key; refusals are reported among the messages, one message per reason and line.
// `user_lines` are the user's own lines, after the built-in ones. `radio_hz`, when given, is
// entered before the first command read as the screen enters the radio's frequency
// (enter_frequency_in_hertz); one it refuses ends the run at once. A command line that names
// no command, but for an empty one, adds the message "\"mhz\" names no command". With
// `strict` the first character the line input refuses, line it refuses ("Redo from start")
// or line that names no command ends the run there instead (End::refused_line).
BatchResult run_batch(ByteSource& input, const CommandReadReport& report,
                      const UserLines& user_lines = {},
                      std::optional<double> radio_hz = std::nullopt, bool strict = false);

// The first character of `text`, its bytes read as batch reads them, that the line input
// refuses, named as batch's messages name it ("U+200B", "byte 0xFF"); none when it takes
// them all.
std::optional<std::string> first_refused_character(std::string_view text);

}  // namespace durvo
