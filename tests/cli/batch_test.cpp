// Batch mode against the screen program: the same lines typed key by key into the command
// loop on the scripted screen give, at every command read, the fields that batch writes, bit
// for bit. Then the messages, the line rules and the ways a run ends.
#include "cli/batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/command_loop.h"
#include "cli/json_report.h"
#include "console/console.h"
#include "console/utf8.h"
#include "tests/cli/json_reader.h"
#include "tests/support/fake_terminal.h"

namespace durvo {
namespace {

using testing::Json;
using testing::parse_json;
using testing::ScriptEnded;

// A line as a user types it: one character key per character, then Enter.
using TypedLine = std::u32string;

// The screen program's terminal: hands over one key each time the console waits for one,
// and keeps a copy of the state each time a command read begins to wait (the cursor after
// the "? " at row 23, column 43, before a key of the line has been typed).
class TypingTerminal final : public Terminal {
 public:
  // Only a reference to the state is kept, so the CalcState must outlive the terminal;
  // screen_states declares it first for that reason.
  TypingTerminal(std::vector<TypedLine> lines, const CalcState& state)
      : lines_(std::move(lines)), state_(state) {}

  // Time stands still except when read_keys is given a finite deadline.
  Clock::time_point now() override { return now_; }
  // Drawing only notes the cursor and the prompt mark, because read_keys needs them later to tell
  // a command read from any other wait for a key.
  void present(const ScreenModel& screen, bool) override {
    row_ = screen.cursor_row();
    col_ = screen.cursor_col();
    question_mark_ = screen.at(23, 43).ch == U'?';
  }
  void read_keys(Clock::time_point deadline, std::vector<Key>& out) override {
    // A finite deadline is a timed wait: the clock jumps straight to it and no key is given, so
    // pauses cost no real time and use up none of the script. std::max keeps the clock from going
    // back when the deadline has already passed.
    if (deadline != Clock::time_point::max()) {
      now_ = std::max(now_, deadline);
      return;
    }
    // Both the cursor and the question mark must match, so a number prompt elsewhere on the screen
    // adds no state. The copy comes before the end-of-script check below, so the state left by the
    // last line is recorded too.
    if (at_ == 0 && row_ == 23 && col_ == 45 && question_mark_) states.push_back(state_);
    // With the lines used up, the exception is what gets control out of the command loop;
    // screen_states expects it.
    if (line_ == lines_.size()) throw ScriptEnded{};
    const TypedLine& line = lines_[line_];
    if (at_ < line.size()) {
      out.push_back(Key::character(line[at_++]));
      return;
    }
    // An empty line comes straight here and is typed as Enter alone. Setting at_ back to 0 is what
    // lets the next command read be recorded.
    out.push_back(Key::of(KeyKind::enter));
    ++line_;
    at_ = 0;
  }
  void bell() override {}
  void play(const Tune&) override {}

  std::vector<CalcState> states;

 private:
  std::vector<TypedLine> lines_;
  // This refers to the live state that the command loop changes; a copy made here would give the
  // same fields at every read.
  const CalcState& state_;
  std::size_t line_ = 0;
  std::size_t at_ = 0;
  int row_ = 0;
  int col_ = 0;
  bool question_mark_ = false;
  Clock::time_point now_{};
};

// Runs the typed lines through the real start-up and command loop and returns one state for each
// command read. The first is the state before any line has been typed, which matches the object
// batch writes for its first pass.
std::vector<CalcState> screen_states(const std::vector<TypedLine>& lines) {
  CalcState state;
  CoaxCatalogue catalogue;
  TypingTerminal terminal(lines, state);
  Console console(terminal);
  start_up(state, catalogue, console);
  // A run that returned normally would mean the loop stopped before the script was used up, so the
  // exception is the expected end.
  EXPECT_THROW(run_command_loop(state, catalogue, console), ScriptEnded);
  return terminal.states;
}

// The JSON objects in the order they were written, one for each command read, together with how
// the run ended.
struct BatchRun {
  std::vector<std::string> objects;
  BatchResult result;
};

// Runs the input through batch mode in memory. The callback turns the state into text at once,
// since it is handed references to a state that goes on changing as later lines are read.
BatchRun batch(std::string input, bool strict = false) {
  BatchRun run;
  TextSource source(std::move(input));
  run.result = run_batch(
      source,
      [&](const CalcState& state, const CoaxCatalogue& catalogue,
          const std::vector<std::string>& messages) {
        run.objects.push_back(state_object(state, catalogue, messages));
      },
      {}, std::nullopt, strict);
  return run;
}

// The screen takes code points and batch takes bytes, so this encoding is what makes both sides
// read the same line.
std::string utf8_of(const TypedLine& line) {
  std::string out;
  for (char32_t c : line) append_utf8(out, c);
  return out;
}

// Widens each char as it is, so the text has to be ASCII: where char is signed, a byte of 0x80 or
// more would turn into a huge code point. Other characters go in as char32_t, as
// with_odd_character does.
TypedLine typed(std::string_view ascii) {
  return TypedLine(ascii.begin(), ascii.end());
}

// Random command lines, weighted towards what changes the state: the command words, the
// trap phrases, numbers of every size and syntax, and lines the input refuses or keeps.
class LineMaker {
 public:
  // A given seed always yields the same sequence of draws, so a failure can be run again.
  explicit LineMaker(unsigned seed) : random_(seed) {}

  // The bounds are cumulative: 35 in 100 lines are command words, 7 trap phrases, 20 numbers, 8
  // near misses, 4 long lines, 6 hold an odd character and 20 are junk of 1 to 12 characters. The
  // maker does not know which prompt is open, so numbers also land on command reads and words on
  // number prompts.
  TypedLine next() {
    const int kind = pick(100);
    if (kind < 35) return typed(pick_of(words_));
    if (kind < 42) return typed(pick(2) ? "Increase Coax Length" : "Decrease Coax Length");
    if (kind < 62) return typed(number());
    if (kind < 70) return typed(pick_of(near_misses_));
    if (kind < 74) return long_line();
    if (kind < 80) return with_odd_character();
    return typed(junk(1 + pick(12)));
  }

 private:
  // Gives 0 to n - 1; n must be above zero. The remainder is taken unsigned, so it cannot come out
  // negative.
  int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  // The table's size is deduced, so entries can be added without changing a count; a repeated
  // entry is simply picked more often.
  template <std::size_t N>
  std::string pick_of(const char* const (&list)[N]) {
    return list[pick(static_cast<int>(N))];
  }

  std::string number() {
    char text[64];
    // One number in four comes from the fixed forms, one is a random bit pattern, and the other
    // two are everyday values.
    switch (pick(4)) {
      case 0:
        return pick_of(number_forms_);
      case 1: {  // any finite single, as %.9g
        float v = 0;
        do {
          // Drawing the bits rather than a value reaches every exponent, subnormals and negative
          // zero included. Infinities and NaNs are drawn again, and nine significant digits are
          // enough to tell any single from its neighbours.
          v = std::bit_cast<float>(static_cast<std::uint32_t>(random_()));
        } while (!std::isfinite(v));
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
        return text;
      }
      default: {  // an everyday value
        // Values run from 0 to about 14285.57 with 0 to 4 decimals: a draw of 100 with 2 decimals
        // is written "14.29".
        std::snprintf(text, sizeof text, "%.*f", pick(5),
                      static_cast<double>(random_() % 100000) / 7.0);
        return text;
      }
    }
  }

  std::string junk(int length) {
    std::string out;
    // The codes run from 0x20 to 0x7E, the printable ASCII characters, so quotes and commas turn
    // up and line ends do not.
    for (int i = 0; i < length; ++i) out += static_cast<char>(0x20 + pick(0x5F));
    return out;
  }

  // A command word followed by 200 to 399 characters falls on both sides of the 255 a line holds:
  // "UP" with 200 more fits, and with 260 more it loses 7.
  TypedLine long_line() {
    const std::string head = pick_of(words_);
    return typed(head + junk(200 + pick(200)));
  }

  TypedLine with_odd_character() {
    // Control characters, DEL, and code points that take two, three and four bytes in UTF-8. LF
    // and CR are left out because in batch input they can end the line, and the two sides would
    // then no longer be reading the same lines.
    static constexpr char32_t odd[] = {0x01, 0x03, 0x07, 0x08,   0x1B,
                                       0x7F, 0xB5, 0xE9, 0x20AC, 0x1F4FB};
    TypedLine line = typed(pick_of(words_));
    // The position may equal the line's length, so the odd character can also come last.
    line.insert(line.begin() + pick(static_cast<int>(line.size()) + 1),
                odd[pick(static_cast<int>(std::size(odd)))]);
    return line;
  }

  std::mt19937 random_;
  // Repeats are weights: "Freq" and "W/Lngth" each fill 3 of the 16 places, so number prompts open
  // often enough for the numbers to be taken.
  static constexpr const char* words_[] = {
      "Freq", "Freq", "Freq", "W/Lngth", "W/Lngth", "W/Lngth", "Reset", "Hz",
      "Khz",  "Mhz",  "Ghz",  "Metres",  "MilliM",  "DOWN",    "UP",    "UP"};
  // Lines close to a command in case, blanks, quotes or commas. The exact word "Quit" must stay
  // out of the tables, since it ends a batch run and the remaining lines would go untested.
  static constexpr const char* near_misses_[] = {"freq",
                                                 "  Freq  ",
                                                 "\tMhz",
                                                 "Mhz\t",
                                                 "\"Mhz\"",
                                                 "\" Mhz\"",
                                                 "\"Mhz\" x",
                                                 "\"Ghz",
                                                 "Freq, Mhz",
                                                 "1,000",
                                                 "",
                                                 "   ",
                                                 "QUIT",
                                                 "Quit now",
                                                 "Increase Coax Length ",
                                                 "\"Increase Coax Length\"",
                                                 "Decrease coax length",
                                                 " RESET "};
  // Forms at the edges of the number syntax and of the single range; 1E39, for one, is past the
  // largest single and brings the Overflow message.
  static constexpr const char* number_forms_[] = {
      "14.2",   "-0.5",  ".5",   "+7",        "1 000",  "1e3",     "2.5D-3", "12E",   "E5",
      "12.5.3", "12abc", "5,",   "1E39",      "3.4E38", "-3.4E38", "1E-50",  "1e-45", "12!",
      "12%",    "12.5%", "&H1F", "&HFFFF",    "&17",    "&",       "-",      ".",     "",
      "0",      "-0",    "1e38", "299792448", "1e-30",  "7e-26"};
};

// The fields of the state as the test knows them, compared with a batch object.
void expect_same_fields(const CalcState& s, const Json& o, const CoaxCatalogue& catalogue) {
  // Comparing bit patterns is stricter than comparing values: 0 and -0 differ here, though ==
  // calls them equal.
  auto number = [&](const char* name, float expected) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(o[name].single()),
              std::bit_cast<std::uint32_t>(expected))
        << name << ": " << o[name].text << " against " << expected;
  };
  auto flag = [&](const char* name, bool expected) {
    // The flags are written as the numbers 1 and 0; a JSON true would have the text "true" and
    // fail.
    EXPECT_EQ(o[name].text, expected ? "1" : "0") << name;
  };
  auto text = [&](const char* name, const std::string& expected) {
    EXPECT_EQ(o[name].text, expected) << name;
  };
  number("freq_multiplier_1", s.freq_multiplier_1);
  number("freq_multiplier_2", s.freq_multiplier_2);
  number("frequency_hz", s.frequency_hz);
  number("working_frequency_hz", s.working_frequency_hz);
  number("entered_frequency", s.entered_frequency);
  number("last_freq_multiplier", s.last_freq_multiplier);
  flag("freq_multiplier_changed", s.freq_multiplier_changed);
  flag("rescale_wavelength", s.rescale_wavelength);
  text("frequency_unit_label", s.frequency_unit_label);
  number("wave_multiplier_1", s.wave_multiplier_1);
  number("wave_multiplier_2", s.wave_multiplier_2);
  number("wavelength_m", s.wavelength_m);
  number("entered_wavelength", s.entered_wavelength);
  number("last_wave_multiplier", s.last_wave_multiplier);
  flag("wave_multiplier_changed", s.wave_multiplier_changed);
  flag("rescale_frequency", s.rescale_frequency);
  text("wavelength_unit_label", s.wavelength_unit_label);
  EXPECT_EQ(o["coax_index"].text, std::to_string(s.coax_index));
  number("coax_wavelengths", s.coax_wavelengths);
  number("pf_per_metre", s.pf_per_metre);
  number("coax_length", s.coax_length);
  text("coax_length_unit", s.coax_length_unit);
  number("total_capacitance", s.total_capacitance);
  text("capacitance_unit", s.capacitance_unit);
  number("od_mm", s.od_mm);
  text("keyboard_selection", s.keyboard_selection);
  text("selection", s.selection);
  // This is a constant and not part of the state, yet it is expected in each object.
  number("speed_of_light", speed_of_light);
  const Json& coax = o["coax"];
  // The object repeats the catalogue row that coax_index points to, so the expected values are
  // looked up by the same index.
  const CoaxEntry& row = catalogue.row(s.coax_index);
  EXPECT_EQ(coax["row"].text, std::to_string(s.coax_index));
  EXPECT_EQ(coax["coax_name"].text, row.coax_name);
  EXPECT_EQ(coax["coax_dielectric"].text, row.coax_dielectric);
  EXPECT_EQ(coax["coax_od_inches"].single(), row.coax_od_inches);
  EXPECT_EQ(coax["coax_max_rms_volts"].single(), row.coax_max_rms_volts);
  EXPECT_EQ(coax["coax_zo_ohms"].single(), row.coax_zo_ohms);
  EXPECT_EQ(coax["coax_velocity_factor"].single(), row.coax_velocity_factor);
  EXPECT_EQ(coax["coax_pf_per_foot"].single(), row.coax_pf_per_foot);
}

// Loads the catalogue text afresh, since the catalogue that screen_states fills is gone when it
// returns.
CoaxCatalogue built_in() {
  DataCursor cursor(CATALOGUE_TEXT);
  return load_catalogue(cursor).catalogue;
}

TEST(Batch, ThousandsOfRandomLinesGiveTheScreenProgramsFieldsAtEveryCommandRead) {
  LineMaker maker(13);
  std::vector<TypedLine> lines;
  std::string input;
  for (int i = 0; i < 4000; ++i) {
    lines.push_back(maker.next());
    // The same line goes to both sides: as code points for the keyboard, and as UTF-8 with an LF
    // for batch.
    input += utf8_of(lines.back()) + "\n";
  }
  const std::vector<CalcState> screen = screen_states(lines);
  const BatchRun run = batch(input);
  // This has to stop the test, as the loop below indexes run.objects by the screen's count.
  ASSERT_EQ(run.objects.size(), screen.size());
  // Guards against an empty comparison: if the terminal stopped recognising the command prompt,
  // both the count and the checks would shrink unnoticed.
  EXPECT_GT(screen.size(), 2000u);  // most lines are command lines
  const CoaxCatalogue catalogue = built_in();
  for (std::size_t i = 0; i < screen.size(); ++i) {
    SCOPED_TRACE("object " + std::to_string(i));
    expect_same_fields(screen[i], parse_json(run.objects[i]), catalogue);
    if (::testing::Test::HasFailure()) break;  // one object's report is enough to go on
  }
}

std::vector<std::string> messages_of(const std::string& object) {
  std::vector<std::string> out;
  // The parsed value needs a name of its own, because the loop below walks through a reference
  // into it.
  const Json json = parse_json(object);
  for (const Json& m : json["messages"].items) out.push_back(m.text);
  return out;
}

TEST(Batch, MessagesAreWhatTheScreenShowsBesideTheFrameAndPanels) {
  // This is 262 characters, 7 more than a line holds, which is the count the message below must
  // give.
  const std::string full_line = "UP" + std::string(260, 'x');
  // A refused line writes no object of its own; its messages gather until the next command read.
  // In "a,b" then "Mhz", the refusal therefore shows in the object that follows "Mhz". The two
  // shortened lists of names stop after four and after five, so the cut does not come at a fixed
  // count.
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> last_messages;  // of the last object
  } cases[] = {
      {"nothing to say", "Mhz\n", {}},
      {"a refused command line, answered by the next line", "a,b\nMhz\n", {"Redo from start"}},
      {"a number refused twice, then taken",
       "Mhz\nFreq\n1,000\n1E39\n14.2\n",
       {"Redo from start", "Overflow", "Redo from start"}},
      {"Type mismatch", "Mhz\nFreq\n12.5%\n1\n", {"Type mismatch", "Redo from start"}},
      {"a command with no unit", "Freq\n", {" PLEASE CHOOSE A MULTIPLIER FIRST.  e.g. F4-F7 "}},
      {"the waveguide advisory above 2 GHz",
       "Ghz\nFreq\n2.5\n",
       {"A WAVEGUIDE MAY BE A BETTER CHOICE AT THESE FREQUENCIES !"}},
      {"refused characters, by name",
       "M\x1bhz\xc2\xb5\xff\n",
       {"Refused 3 characters the line does not take: U+001B, U+00B5, byte 0xFF"}},
      {"many refused characters: the names cut short",
       "M\xe4\xb8\x80\xe4\xb8\x80\xff\xfe\xe4\xb8\x80\xe4\xb8\x80\xe4\xb8\x80\xe4\xb8\x80hz\n",
       {"Refused 8 characters the line does not take: U+4E00, U+4E00, byte 0xFF, byte 0xFE, "
        "..."}},
      {"more refused characters than are named",
       "M" + std::string(12, '\x01') + "hz\n",
       {"Refused 12 characters the line does not take: U+0001, U+0001, U+0001, U+0001, U+0001, "
        "..."}},
      {"a line past the longest",
       full_line + "\n",
       {"Refused 7 characters past the 255 a line holds",
        "\"UP" + std::string(38, 'x') + "...\" names no command"}},  // cut, as quotes are
      {"a line that names no command", "Mhz\nmhz\n", {"\"mhz\" names no command"}},
      {"a function key's name is no command", "F12\n", {"\"F12\" names no command"}},
      {"a number where a command is read", "Freq\n14.2\n", {"\"14.2\" names no command"}},
      {"after the characters refused on its line",
       "m\x1bhz\n",
       {"Refused 1 character the line does not take: U+001B", "\"mhz\" names no command"}},
      {"an empty line is no mistake", "mhz\n\n", {}},
      {"nor blanks around a command", "  UP  \n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BatchRun run = batch(c.input);
    // Calling back() on an empty vector is undefined, so the case stops here if nothing was
    // written.
    ASSERT_FALSE(run.objects.empty());
    EXPECT_EQ(messages_of(run.objects.back()), c.last_messages);
  }
  // A line refused for its characters is still the line it was without them.
  const BatchRun refused = batch("M\x1bhz\n");
  EXPECT_EQ(parse_json(refused.objects.back())["keyboard_selection"].text, "Mhz");
  // Past the longest line the rest is cut off: the line is not "UP" and selects nothing.
  const Json cut = parse_json(batch(full_line + "\n").objects.back());
  // The selection keeps the whole cut line of 255 characters, not just the word it begins with.
  EXPECT_EQ(cut["keyboard_selection"].text.size(), Console::max_line);
  EXPECT_EQ(cut["coax_index"].text, "0");
}

// Strict: the run ends at the first line that is not taken as written, counted from 1,
// with no object after it; until then the objects are those of a run without it.
TEST(Batch, StrictEndsAtTheFirstLineRefusedOrNamingNoCommand) {
  struct Case {
    const char* name;
    std::string input;
    std::size_t line;
    std::string why;
  } cases[] = {
      {"a refused number", "Mhz\nFreq\n14.2 MHz\nUP\n14.2\n", 3,
       "the number prompt refused \"14.2 MHz\" (Redo from start)"},
      {"a number too large", "Mhz\nFreq\n1E39\n", 3,
       "the number prompt refused \"1E39\" (Overflow)"},
      {"a bad type mark", "Mhz\nFreq\n12.5%\n", 3,
       "the number prompt refused \"12.5%\" (Type mismatch)"},
      {"a refused command line", "UP\na,b\n", 2,
       "the command line refused \"a,b\" (Redo from start)"},
      {"a refused character", "UP\n\nU\xe2\x80\x8bP\n", 3, "the line input refuses U+200B"},
      {"a refused byte", "Mhz\nFreq\n14\xff\n", 3, "the line input refuses byte 0xFF"},
      {"a lone CR", "M\rhz\n", 1, "the line input refuses U+000D"},
      {"a line past the longest", "UP" + std::string(260, 'x') + "\n", 1,
       "the line input refuses characters past the 255 a line holds"},
      {"a word in the wrong case", "Mhz\nmhz\n", 2, "\"mhz\" names no command"},
      {"a function key's name", "F12\nUP\n", 1, "\"F12\" names no command"},
      {"a last line without its LF", "UP\n\nup", 3, "\"up\" names no command"},
      {"a number read as a command", "Freq\n14.2\n", 2, "\"14.2\" names no command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BatchRun strict = batch(c.input, true);
    EXPECT_EQ(strict.result.end, BatchResult::End::refused_line);
    EXPECT_EQ(strict.result.line, c.line);
    EXPECT_EQ(strict.result.why, c.why);
    // The objects so far, and only those, are a plain run's.
    const BatchRun plain = batch(c.input);
    // std::equal is given no end for the plain run and reads as many objects there as the strict
    // run has, so the length must be checked first.
    ASSERT_LE(strict.objects.size(), plain.objects.size());
    EXPECT_TRUE(std::equal(strict.objects.begin(), strict.objects.end(), plain.objects.begin()));
  }
  // Every command, an accepted number, empty lines and blanks around a word run to the end.
  const BatchRun clean = batch(
      "\nMhz\nFreq\n14.2\n  UP  \nDOWN\nKhz\nGhz\nHz\nMetres\nMilliM\nW/Lngth\n2\nReset\n"
      "Increase Coax Length\nDecrease Coax Length\n\n",
      true);
  EXPECT_EQ(clean.result.end, BatchResult::End::input_ended);
  // One object for the first pass and one for each of the 15 command lines, the two empty ones
  // included. The answers 14.2 and 2 belong to the commands that asked for them and add none.
  EXPECT_EQ(clean.objects.size(), 16u);
  // The misspelt line after Quit is never reached, so the end is a quit and not a refusal.
  EXPECT_EQ(batch("UP\nQuit\nmhz\n", true).result.end, BatchResult::End::quit);
  // Running out of input at a number prompt has its own result, even under strict, because no line
  // was refused.
  EXPECT_EQ(batch("Mhz\nFreq\n", true).result.end, BatchResult::End::input_ended_at_prompt);
}

TEST(Batch, LinesEndAtLineFeedsAndTheRunAtTheEndOfInputOrQuit) {
  struct Case {
    const char* name;
    std::string input;
    // One for the first pass plus one for each command line carried through. "Mhz", "Quit" gives
    // 2, as Quit adds none; "Mhz", "Freq" also gives 2, as Freq is still waiting for its number.
    std::size_t objects;
    BatchResult::End end;
    std::string last_selection;
  } cases[] = {
      {"no input: the first pass only", "", 1, BatchResult::End::input_ended, ""},
      {"CR LF ends a line", "Mhz\r\nUP\r\n", 3, BatchResult::End::input_ended, "UP"},
      {"a lone CR is a refused character", "M\rhz\n", 2, BatchResult::End::input_ended, "Mhz"},
      {"a last line without its LF", "Mhz\nUP", 3, BatchResult::End::input_ended, "UP"},
      {"an empty line is a command line", "\n\n", 3, BatchResult::End::input_ended, ""},
      {"Quit ends at once", "Mhz\nQuit\nUP\n", 2, BatchResult::End::quit, "Mhz"},
      {"the end in the middle of a prompt", "Mhz\nFreq\n", 2,
       BatchResult::End::input_ended_at_prompt, "Mhz"},
      {"an entry refused for want of a unit asks for no number", "Mhz\nW/Lngth\n", 3,
       BatchResult::End::input_ended, "W/Lngth"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BatchRun run = batch(c.input);
    EXPECT_EQ(run.objects.size(), c.objects);
    EXPECT_EQ(run.result.end, c.end);
    ASSERT_FALSE(run.objects.empty());
    EXPECT_EQ(parse_json(run.objects.back())["keyboard_selection"].text, c.last_selection);
  }
  const BatchRun at_prompt = batch("Metres\nW/Lngth\n");
  // The result names the command whose number was still awaited when the input ended.
  EXPECT_EQ(at_prompt.result.command, "W/Lngth");
}

TEST(Batch, TrapPhrasesActAsTheTrapsDoAndTheClockNeverWaits) {
  const BatchRun run = batch(
      "Metres\nW/Lngth\n2\nUP\nIncrease Coax Length\nIncrease Coax Length\n"
      "Decrease Coax Length\n");
  const Json last = parse_json(run.objects.back());
  EXPECT_EQ(last["coax_wavelengths"].single(), 0.125f);
  // 0.75 x 2 x 0.125 is 0.1875 m, or 187.5 mm. The factors and the result are exact in binary, so
  // an exact comparison holds.
  EXPECT_EQ(last["coax_length"].single(), 187.5f);  // 0.75 x 2 m x 0.125, in mm
  EXPECT_EQ(last["coax_length_unit"].text, "mm");
}

}  // namespace
}  // namespace durvo
