// The option table and what reads it: the parser with its one-line errors, the usage lines
// and --help. A new option is one row of the table and, if it needs one, a field of Options.
#include "cli/options.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "console/quote.h"

namespace durvo {

namespace {

constexpr unsigned bit(Mode mode) {
  return 1u << static_cast<unsigned>(mode);
}

struct OptionSpec {
  std::string_view name;
  // The value's placeholder; empty: the option takes no value; in brackets: the value may
  // be left out.
  std::string_view value;
  Mode selects;        // the mode the option selects (when goes_with is 0)
  unsigned goes_with;  // 0: selects a mode; otherwise the modes (bits) it may go with
  std::string_view help;
  void (*take)(Options&, std::string_view option, std::string_view value);
  std::string_view needs;  // another option without which it means nothing; empty: none
  // A mode whose selecting options this one stands for: given with none of them, an option
  // of that mode's own (one that does not go with the calculator) selects it, and it cannot
  // be combined with them. Mode::calculator: none.
  Mode stands_for;
};

bool value_optional(const OptionSpec& option) {
  return option.value.starts_with('[');
}

void take_nothing(Options&, std::string_view, std::string_view) {}

void take_frequency(Options& o, std::string_view, std::string_view value) {
  o.frequency = std::string(value);
}

void take_wavelength(Options& o, std::string_view, std::string_view value) {
  o.wavelength = std::string(value);
}

void take_line(Options& o, std::string_view, std::string_view value) {
  o.line = std::string(value);
}

// `value` as a whole number from `low` to `high`, digits only; otherwise a UsageError that
// names the option and says what it takes (`what`: "eighths", "milliseconds").
int whole_number(std::string_view option, std::string_view value, int low, int high,
                 std::string_view what) {
  int n = -1;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  const bool digits_only = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  if (!digits_only || ec != std::errc{} || end != value.data() + value.size() || n < low ||
      n > high) {
    throw UsageError{"durvo: " + std::string(option) + " " + quoted_text(value) +
                     ": not a whole number of " + std::string(what) + " from " +
                     std::to_string(low) + " to " + std::to_string(high)};
  }
  return n;
}

void take_eighths(Options& o, std::string_view option, std::string_view value) {
  o.eighths = whole_number(option, value, 0, max_eighths, "eighths");
}

void take_rig(Options& o, std::string_view, std::string_view value) {
  o.rig = std::string(value);
}

void take_rig_interval(Options& o, std::string_view option, std::string_view value) {
  o.rig_interval_ms = whole_number(option, value, shortest_rig_interval_ms, longest_rig_interval_ms,
                                   "milliseconds");
}

void take_json(Options& o, std::string_view, std::string_view) {
  o.json = true;
}

void take_strict(Options& o, std::string_view, std::string_view) {
  o.strict = true;
}

void take_lines_file(Options& o, std::string_view option, std::string_view value) {
  if (value.empty())
    throw UsageError{"durvo: option " + quoted_text(option) + " needs a file name"};
  o.lines_file = {LinesFileChoice::Kind::named, std::string(value)};
}

void take_no_lines_file(Options& o, std::string_view, std::string_view) {
  o.lines_file = {LinesFileChoice::Kind::none, {}};
}

void take_mouse(Options& o, std::string_view, std::string_view) {
  o.mouse = true;
}

constexpr unsigned answer = bit(Mode::answer);
// The modes that show lines, the user's own among them.
constexpr unsigned with_lines =
    bit(Mode::calculator) | bit(Mode::batch) | answer | bit(Mode::lines);
constexpr unsigned calculator = bit(Mode::calculator);

// In the order --help lists them.
constexpr OptionSpec option_table[] = {
    {"--keys", "", Mode::keys, 0, "show what DURVO makes of each key pressed, until Ctrl-C",
     take_nothing, "", Mode::calculator},
    {"--mouse", "", Mode::calculator, bit(Mode::calculator) | bit(Mode::keys),
     "a click on a soft-key label acts as that key; at the command line, a click on a "
     "keypad hint as that key and Enter",
     take_mouse, "", Mode::calculator},
    {"--batch", "", Mode::batch, 0,
     "read command lines on standard input; write a JSON object per command read", take_nothing, "",
     Mode::calculator},
    {"--strict", "", Mode::batch, bit(Mode::batch),
     "with --batch: the first line that names no command, or that the line input or the "
     "number prompt refuses, ends the run with status 1 and one line on stderr",
     take_strict, "", Mode::calculator},
    {"--frequency", "VALUE+UNIT", Mode::answer, 0,
     "answer for a frequency, its unit at the end: Hz, kHz, MHz, GHz", take_frequency, "",
     Mode::calculator},
    {"--wavelength", "VALUE+UNIT", Mode::answer, 0,
     "answer for a wavelength, its unit at the end: m, mm", take_wavelength, "", Mode::calculator},
    {"--line", "ROW|NAME", Mode::answer, answer,
     "the line: a row number (0 to 66, then your own lines) or a name, such as RG-213", take_line,
     "", Mode::calculator},
    {"--eighths", "N", Mode::answer, answer,
     "the piece of line in eighths of a wavelength (default 0)", take_eighths, "",
     Mode::calculator},
    {"--lines", "", Mode::lines, 0, "the catalogue of lines as a tab-separated table", take_nothing,
     "", Mode::calculator},
    {"--json", "", Mode::answer, answer | bit(Mode::lines), "the answer or the catalogue as JSON",
     take_json, "", Mode::calculator},
    {"--lines-file", "PATH", Mode::calculator, with_lines,
     "your own lines from PATH, not from ~/.config/durvo/lines.tsv", take_lines_file, "",
     Mode::calculator},
    {"--no-lines-file", "", Mode::calculator, with_lines, "only the built-in lines, no file",
     take_no_lines_file, "", Mode::calculator},
    {"--rig", "[HOST][:PORT]", Mode::calculator, calculator | bit(Mode::batch),
     "follow the radio through hamlib's rigctld at HOST:PORT (by default 127.0.0.1:4532; an "
     "IPv6 address as [ADDR]:PORT): each time its frequency changes it is entered as if typed "
     "(Hz, Freq and the number) while the command line waits empty. Only reads the "
     "frequency; never sets the radio. With --batch, or instead of --frequency, the "
     "frequency is read once.",
     take_rig, "", Mode::answer},
    {"--rig-interval", "MS", Mode::calculator, calculator,
     "ask rigctld every MS milliseconds (100 to 60000; by default 500)", take_rig_interval, "--rig",
     Mode::calculator},
    {"--help", "", Mode::help, 0, "this text", take_nothing, "", Mode::calculator},
    {"--version", "", Mode::version, 0, "the version", take_nothing, "", Mode::calculator},
};

// The usage lines, one per mode, in this order.
constexpr Mode usage_modes[] = {Mode::calculator, Mode::keys, Mode::batch,  Mode::answer,
                                Mode::lines,      Mode::help, Mode::version};

const OptionSpec* find_option(std::string_view name) {
  for (const OptionSpec& option : option_table) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// "--a", "--a or --b", "--a, --b or --c": the options that select one of `modes`, or stand
// for those that do, and the calculator first when it is one of them.
std::string selecting_options(unsigned modes) {
  std::vector<std::string_view> names;
  if ((modes & bit(Mode::calculator)) != 0) names.push_back("the calculator (no option)");
  for (const OptionSpec& option : option_table) {
    const bool selects = option.goes_with == 0 && (modes & bit(option.selects)) != 0;
    const bool stands_for =
        option.stands_for != Mode::calculator && (modes & bit(option.stands_for));
    if (selects || stands_for) names.push_back(option.name);
  }
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
    out += names[i];
  }
  return out;
}

bool was_given(const std::vector<const OptionSpec*>& given, std::string_view name) {
  return std::find(given.begin(), given.end(), find_option(name)) != given.end();
}

std::string with_value(const OptionSpec& option) {
  std::string out(option.name);
  if (!option.value.empty()) {
    out += ' ';
    out += option.value;
  }
  return out;
}

}  // namespace

Options parse_options(const std::vector<std::string_view>& args) {
  Options options;
  const OptionSpec* mode_option = nullptr;
  std::vector<const OptionSpec*> given;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      throw UsageError{"durvo: unexpected argument " + quoted_text(arg)};
    }
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const OptionSpec* option = find_option(name);
    if (option == nullptr) throw UsageError{"durvo: unknown option " + quoted_text(name)};
    if (std::find(given.begin(), given.end(), option) != given.end()) {
      throw UsageError{"durvo: option " + quoted_text(name) + " given twice"};
    }
    given.push_back(option);

    std::string_view value;
    if (option->value.empty()) {
      if (equals != std::string_view::npos) {
        throw UsageError{"durvo: option " + quoted_text(name) + " takes no value"};
      }
    } else if (equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
    } else if (value_optional(*option)) {
      if (i + 1 < args.size() && !args[i + 1].starts_with('-')) value = args[++i];
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      throw UsageError{"durvo: option " + quoted_text(name) + " needs a value (" +
                       std::string(option->value) + ")"};
    }

    if (option->goes_with == 0) {
      if (mode_option != nullptr) {
        throw UsageError{"durvo: " + quoted_text(mode_option->name) + " and " +
                         quoted_text(option->name) + " cannot be combined"};
      }
      mode_option = option;
      options.mode = option->selects;
    }
    option->take(options, name, value);
  }
  if (was_given(given, "--lines-file") && was_given(given, "--no-lines-file")) {
    throw UsageError{"durvo: '--lines-file' and '--no-lines-file' cannot be combined"};
  }
  for (const OptionSpec* option : given) {
    if (option->stands_for == Mode::calculator) continue;
    if (mode_option != nullptr && mode_option->selects == option->stands_for) {
      throw UsageError{"durvo: " + quoted_text(mode_option->name) + " and " +
                       quoted_text(option->name) + " cannot be combined"};
    }
    const bool of_that_mode = std::any_of(given.begin(), given.end(), [&](const OptionSpec* o) {
      return (o->goes_with & bit(option->stands_for)) != 0 && (o->goes_with & calculator) == 0;
    });
    if (mode_option == nullptr && of_that_mode) options.mode = option->stands_for;
  }
  for (const OptionSpec* option : given) {
    if (option->stands_for == options.mode && options.mode != Mode::calculator) continue;
    if (option->goes_with != 0 && (option->goes_with & bit(options.mode)) == 0) {
      throw UsageError{"durvo: " + quoted_text(option->name) + " goes with " +
                       selecting_options(option->goes_with)};
    }
    if (!option->needs.empty() &&
        std::none_of(given.begin(), given.end(),
                     [&](const OptionSpec* o) { return o->name == option->needs; })) {
      throw UsageError{"durvo: " + quoted_text(option->name) + " goes with " +
                       std::string(option->needs)};
    }
  }
  return options;
}

bool reads_lines_file(Mode mode) {
  return (with_lines & bit(mode)) != 0;
}

std::string usage_text() {
  constexpr std::size_t width = 79;
  const std::string indent = "             ";  // under the first option of a line
  std::string out;
  for (Mode mode : usage_modes) {
    std::string line = out.empty() ? "usage: durvo" : "       durvo";
    std::size_t line_start = 0;
    auto add = [&](const std::string& word) {
      if (line.size() - line_start + 1 + word.size() > width) {
        line += "\n" + indent;
        line_start = line.size() - indent.size();
        line += word;
      } else {
        line += ' ' + word;
      }
    };
    std::vector<std::string> alternatives;
    for (const OptionSpec& option : option_table) {
      const bool selects = option.goes_with == 0 && option.selects == mode;
      if (!selects && (option.stands_for != mode || mode == Mode::calculator)) continue;
      alternatives.push_back(with_value(option));
    }
    for (std::size_t i = 0; i < alternatives.size(); ++i) {
      add(alternatives[i] + (i + 1 < alternatives.size() ? " |" : ""));
    }
    for (const OptionSpec& option : option_table) {
      if (option.goes_with & bit(mode))
        add(std::string(1, '[').append(with_value(option)).append("]"));
    }
    out += line + "\n";
  }
  return out;
}

std::string help_text() {
  std::string out = usage_text();
  out +=
      "\n"
      "A full-screen calculator for radio work on an 80x25 colour terminal: frequency\n"
      "and wavelength, and the length and capacitance of a piece of transmission line.\n"
      "Without options it runs on the terminal. --batch, --frequency, --wavelength and\n"
      "--lines need no terminal: they run the same calculator on an in-memory screen.\n"
      "--rig with --line, --eighths or --json answers for the radio's frequency.\n"
      "\n"
      "Options:\n";
  // The option list: names in one column, help beside them, wrapped at the width.
  constexpr std::size_t width = 79;
  std::size_t column = 0;
  for (const OptionSpec& option : option_table)
    column = std::max(column, with_value(option).size());
  column += 4;
  for (const OptionSpec& option : option_table) {
    std::string line = "  " + with_value(option);
    line.resize(column, ' ');
    std::string_view help = option.help;
    while (column + help.size() > width) {
      const std::size_t cut = help.rfind(' ', width - column);
      line += std::string(help.substr(0, cut)) + "\n";
      line += std::string(column, ' ');
      help.remove_prefix(cut + 1);
    }
    out += line + std::string(help) + "\n";
  }
  out +=
      "\n"
      "With --rig, row 1 shows after the banner:\n"
      "  rig: 14200000 Hz      the radio's frequency, as rigctld gave it\n"
      "  rig: connecting       the first connection to HOST:PORT is under way\n"
      "  rig: no rigctld       nothing accepted a connection at HOST:PORT (refused,\n"
      "                        unreachable, or no answer within a second)\n"
      "  rig: not answering    rigctld at HOST:PORT took the connection but left a\n"
      "                        request unanswered for a second\n"
      "  rig: error -N         rigctld answered RPRT -N: hamlib's error N, such as -5\n"
      "                        (the radio did not answer rigctld in time)\n"
      "  rig: bad reply        what answered at HOST:PORT is not a frequency from\n"
      "                        rigctld\n"
      "  rig: connection lost  rigctld at HOST:PORT closed the connection\n"
      "  ..., not used         a frequency of 0 Hz or less, or one the calculator\n"
      "                        refuses: it is shown, not entered\n"
      "After each fault DURVO connects again, waiting at most 2 seconds between tries.\n"
      "A HOST that cannot be looked up within 3 seconds ends DURVO at once (status 2).\n"
      "\n"
      "Keys: F1 frequency, F2 wavelength, F3 reset, F4-F7 Hz kHz MHz GHz, F8 metres,\n"
      "F9 millimetres, F10 quit, F11/F12 previous/next cable; keypad 4 and 6 shorten\n"
      "and lengthen the piece (the arrow keys Left/Right where the terminal cannot\n"
      "tell them apart); Ctrl-C at a prompt ends at once; Ctrl-Z suspends. Where the\n"
      "terminal keeps a function key for itself: Esc, then 1-9, 0, - or = within a\n"
      "second, is F1-F9, F10, F11 or F12; so is Alt with that key.\n"
      "\n"
      "Batch lines are what one types at the screen's command line and prompts: a\n"
      "command word (Freq, W/Lngth, Reset, Hz, Khz, Mhz, Ghz, Metres, MilliM, DOWN,\n"
      "UP, Quit), a trap phrase (Increase Coax Length, Decrease Coax Length) or,\n"
      "after Freq and W/Lngth, a number.\n"
      "\n"
      "Examples:\n"
      "  durvo --frequency 14.2MHz --line RG-213 --eighths 3\n"
      "  durvo --wavelength 2m --line 53 --json\n"
      "  for f in 7.1 14.2 28.5; do durvo --frequency ${f}MHz --line RG-213; done\n"
      "  printf 'Mhz\\nFreq\\n145\\nUP\\n' | durvo --batch\n"
      "  durvo --lines | column -t -s \"$(printf '\\t')\"\n";
  return out;
}

}  // namespace durvo
