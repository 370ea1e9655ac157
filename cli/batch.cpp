// Batch mode's terminal and run: bytes of the input become keys, one key each time the
// console waits for one; pauses pass on a virtual clock; messages, refused keys and lines
// that name no command are kept for the next report, or end a strict run.
#include "cli/batch.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/command_loop.h"
#include "calc/entry.h"
#include "console/console.h"
#include "console/console_numbers.h"
#include "console/console_reports.h"
#include "console/quote.h"
#include "console/terminal.h"
#include "console/utf8.h"

namespace durvo {

std::size_t TextSource::read(char* buffer, std::size_t size) {
  std::size_t n = std::min(size, text_.size() - at_);
  std::copy_n(text_.data() + at_, n, buffer);
  at_ += n;
  return n;
}

namespace {

// Thrown by the terminal when the console waits for a key and the input has ended.
struct InputEnded {};

// Thrown in a strict run at the first line refused or naming no command.
struct LineRefused {
  std::size_t line = 0;
  std::string why;
};

// Invalid UTF-8 bytes reach the line input as this character, which it refuses.
constexpr char32_t replacement = U'\uFFFD';

// Refused characters a message lists by name before it only counts them.
constexpr std::size_t refusals_named = 8;

std::string byte_name(unsigned char b) {
  char text[16];
  std::snprintf(text, sizeof text, " 0x%02X", b);
  return text;
}

// One character of the input, read from the front of `rest` (not empty): its code point,
// its bytes and its name in messages. What is not well-formed UTF-8 reaches the line input
// as one character it refuses, named by its bytes.
struct TextCharacter {
  char32_t ch = 0;
  std::size_t length = 0;
  std::string name;
};

TextCharacter text_character(std::string_view rest) {
  const auto b = static_cast<unsigned char>(rest[0]);
  if (b < 0x80) return {b, 1, code_point_text(b)};
  const Utf8Char c = decode_utf8(rest.substr(0, 4));
  if (c.status == Utf8Status::good) return {c.value, c.length, code_point_text(c.value)};
  std::string name = c.length == 1 ? "byte" : "bytes";
  for (std::size_t i = 0; i < c.length; ++i) name += byte_name(static_cast<unsigned char>(rest[i]));
  return {replacement, c.length, std::move(name)};
}

// Batch mode's outside world in one: the terminal, the listener of the console's reports
// and the command loop's hooks, since a report is kept for the line of the input the
// terminal handed over last, and a command read's state reported with the notes before it.
class BatchSession final : public Terminal, public ConsoleReports, public CommandLoopHooks {
 public:
  BatchSession(ByteSource& input, bool strict, const CoaxCatalogue& catalogue,
               const CommandReadReport& report)
      : input_(input), strict_(strict), catalogue_(catalogue), report_(report) {}

  Clock::time_point now() override { return now_; }
  void present(const ScreenModel&, bool) override {}
  void read_keys(Clock::time_point deadline, std::vector<Key>& out) override {
    // A pause, or a poll at a step boundary: no key arrives meanwhile, and the clock
    // moves on to the deadline at once.
    if (deadline != Clock::time_point::max()) {
      now_ = std::max(now_, deadline);
      return;
    }
    out.push_back(next_key());
  }
  void bell() override {}
  void play(const Tune&) override {}
  void message(std::string_view text) override;
  void refused(const Key&, Refusal why) override {
    if (strict_) {
      throw LineRefused{lines_ended_ + 1, why == Refusal::line_full
                                              ? "the line input refuses characters past the " +
                                                    std::to_string(Console::max_line) +
                                                    " a line holds"
                                              : "the line input refuses " + last_key_name_};
    }
    if (why == Refusal::line_full) {
      ++refused_past_full_;
    } else {
      if (refused_names_.size() < refusals_named) refused_names_.push_back(last_key_name_);
      ++refused_characters_;
    }
  }

  void command_read_begins(const CalcState& state) override {
    at_command_read_ = true;
    report_(state, catalogue_, take_messages());
  }
  void command_read_ends(const CalcState& state) override {
    at_command_read_ = false;
    command_line_read(state.selection);
  }

  // The messages since the last call.
  std::vector<std::string> take_messages() { return std::exchange(messages_, {}); }

  // Whether the console waits at a command read (not at a number prompt).
  bool at_command_read() const { return at_command_read_; }

 private:
  void command_line_read(std::string_view line);  // the command read has taken `line`
  Key next_key();
  Key end_line();
  bool fill(std::size_t bytes);  // at least `bytes` unread bytes held; false at the end
  Key character(TextCharacter c);

  ByteSource& input_;
  const bool strict_;
  const CoaxCatalogue& catalogue_;
  const CommandReadReport& report_;
  bool at_command_read_ = false;
  std::string buffer_;
  std::size_t at_ = 0;
  bool ended_ = false;
  bool line_open_ = false;  // a key of the current line has been handed over
  Clock::time_point now_{};
  std::vector<std::string> messages_;
  std::size_t lines_ended_ = 0;
  std::string line_text_;  // the characters of the current line that the line input takes
  std::string last_line_;  // those of the line ended last
  std::string last_key_name_;
  std::vector<std::string> refused_names_;
  std::size_t refused_characters_ = 0;
  std::size_t refused_past_full_ = 0;
};

bool BatchSession::fill(std::size_t bytes) {
  while (buffer_.size() - at_ < bytes && !ended_) {
    buffer_.erase(0, at_);
    at_ = 0;
    char chunk[4096];
    std::size_t n = input_.read(chunk, sizeof chunk);
    if (n == 0) ended_ = true;
    buffer_.append(chunk, n);
  }
  return buffer_.size() - at_ >= bytes;
}

Key BatchSession::character(TextCharacter c) {
  at_ += c.length;
  line_open_ = true;
  if (line_takes(c.ch)) line_text_ += static_cast<char>(c.ch);
  last_key_name_ = std::move(c.name);
  return Key::character(c.ch);
}

void BatchSession::message(std::string_view text) {
  if (strict_ && text == redo_message) {
    // "Overflow" and "Type mismatch" come right before it, and say more.
    const std::string_view detail =
        !messages_.empty() && (messages_.back() == message_of(ScanStatus::overflow) ||
                               messages_.back() == message_of(ScanStatus::type_mismatch))
            ? std::string_view(messages_.back())
            : text;
    throw LineRefused{lines_ended_,
                      std::string(at_command_read_ ? "the command line" : "the number prompt") +
                          " refused " + quoted_text(last_line_, '"') + " (" + std::string(detail) +
                          ")"};
  }
  messages_.emplace_back(text);
}

void BatchSession::command_line_read(std::string_view line) {
  if (line.empty() || names_command(line)) return;
  std::string why = quoted_text(line, '"') + " names no command";
  if (strict_) throw LineRefused{lines_ended_, std::move(why)};
  messages_.push_back(std::move(why));
}

// Enter, with the notes of what the line input refused on this line first, so that they
// stand before the messages the line itself gives.
Key BatchSession::end_line() {
  if (refused_characters_ > 0) {
    std::string text = "Refused " + std::to_string(refused_characters_) +
                       (refused_characters_ == 1 ? " character" : " characters") +
                       " the line does not take: " +
                       shown_list(refused_names_, refused_characters_ > refused_names_.size());
    messages_.push_back(std::move(text));
  }
  if (refused_past_full_ > 0) {
    messages_.push_back("Refused " + std::to_string(refused_past_full_) +
                        (refused_past_full_ == 1 ? " character" : " characters") + " past the " +
                        std::to_string(Console::max_line) + " a line holds");
  }
  refused_names_.clear();
  refused_characters_ = 0;
  refused_past_full_ = 0;
  line_open_ = false;
  ++lines_ended_;
  last_line_ = std::exchange(line_text_, {});
  return Key::of(KeyKind::enter);
}

Key BatchSession::next_key() {
  if (!fill(1)) {
    if (line_open_) return end_line();  // a last line without its LF
    throw InputEnded{};
  }
  const auto byte = [this](std::size_t i) { return static_cast<unsigned char>(buffer_[at_ + i]); };
  const unsigned char b = byte(0);
  if (b == '\n') {
    ++at_;
    return end_line();
  }
  if (b == '\r' && fill(2) && byte(1) == '\n') {
    at_ += 2;
    return end_line();
  }
  if (b >= 0x80) fill(4);  // a character of up to four bytes
  return character(text_character(std::string_view(buffer_).substr(at_, 4)));
}

}  // namespace

BatchResult run_batch(ByteSource& input, const CommandReadReport& report,
                      const UserLines& user_lines, std::optional<double> radio_hz, bool strict) {
  CalcState state;
  CoaxCatalogue catalogue;
  set_user_lines(catalogue, user_lines);
  BatchSession session(input, strict, catalogue, report);
  Console console(session, session);
  auto ended = [&session](BatchResult::End end) {
    BatchResult result;
    result.end = end;
    result.messages = session.take_messages();
    return result;
  };
  start_up(state, catalogue, console);
  if (radio_hz && !enter_frequency_in_hertz(state, *radio_hz)) {
    return ended(BatchResult::End::radio_refused);
  }
  try {
    run_command_loop(state, catalogue, console, session);
    return ended(BatchResult::End::quit);
  } catch (const InputEnded&) {
    if (session.at_command_read()) return ended(BatchResult::End::input_ended);
    BatchResult result = ended(BatchResult::End::input_ended_at_prompt);
    result.command = state.keyboard_selection;
    return result;
  } catch (LineRefused& refused) {
    BatchResult result = ended(BatchResult::End::refused_line);
    result.line = refused.line;
    result.why = std::move(refused.why);
    return result;
  }
}

std::optional<std::string> first_refused_character(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    TextCharacter c = text_character(text.substr(at));
    if (!line_takes(c.ch)) return std::move(c.name);
    at += c.length;
  }
  return std::nullopt;
}

}  // namespace durvo
