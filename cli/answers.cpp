// The one-shot answers and the catalogue table. The figures are the calculator's own: an
// answer is the last state of a batch run, and the table's derived columns come from
// compute_coax_figures.
#include "cli/answers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "app/command_loop.h"
#include "calc/command_words.h"
#include "calc/units.h"
#include "cli/batch.h"
#include "cli/json_report.h"
#include "cli/options.h"
#include "coax/figures.h"
#include "console/console_numbers.h"
#include "console/quote.h"
#include "screen/coax_panel.h"

namespace durvo {

namespace {

// A unit as an argument names it (in lower case), and its factor, whose unit command the
// command words give.
struct UnitName {
  std::string_view name;
  float factor;
};

constexpr UnitName frequency_units[] = {
    {"hz", unit::hz}, {"khz", unit::khz}, {"mhz", unit::mhz}, {"ghz", unit::ghz}};
constexpr UnitName wavelength_units[] = {{"m", unit::m}, {"mm", unit::mm}};

// The command word of `action` (and, for a unit command, of `factor`).
std::string_view word_of(CommandAction action, float factor = 0) {
  for (const CommandWord& c : command_words) {
    if (c.action == action && c.factor == factor) return c.word;
  }
  throw std::logic_error("no command word for an answer's line");
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Without stars and blanks, in lower case; with `brackets` false also without the part in
// brackets.
std::string name_key(std::string_view name, bool brackets) {
  std::string out;
  int depth = 0;
  for (char c : name) {
    if (!brackets && c == '(') ++depth;
    if (depth == 0 && c != '*' && c != ' ' && c != '\t') {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (!brackets && c == ')' && depth > 0) --depth;
  }
  return out;
}

// "rows 3 (RG-8 (Belden 8237)) and 4 (RG-8 (Belden 8214))", at most a few named: as many
// as keep a message with a whole quote within 200 characters.
std::string row_list(const CoaxCatalogue& catalogue, const std::vector<int>& rows) {
  constexpr std::size_t named_most = 6;
  constexpr std::size_t longest = 98;  // the names, without " and 12 more"
  std::string out = "rows ";
  std::size_t named = 0;
  for (; named < rows.size() && named < named_most; ++named) {
    const std::string entry =
        std::to_string(rows[named]) + " (" + plain_name(catalogue.row(rows[named]).coax_name) + ")";
    const std::string_view join = named == 0 ? "" : (named + 1 == rows.size()) ? " and " : ", ";
    if (named > 0 && out.size() + join.size() + entry.size() > longest) break;
    out += join;
    out += entry;
  }
  if (rows.size() > named) out += " and " + std::to_string(rows.size() - named) + " more";
  return out;
}

std::string free_text(float value) {
  return trimmed(format_free(value));
}

std::string picture_text(float value, std::string_view picture) {
  return trimmed(format_picture(value, NumberPicture::parse(picture)));
}

}  // namespace

Quantity parse_quantity(QuantityKind kind, std::string_view option, std::string_view argument) {
  const bool frequency = kind == QuantityKind::frequency;
  // The prompt would leave the character out and read another number; a line end would
  // give a line of its own.
  if (const std::optional<std::string> refused = first_refused_character(argument)) {
    throw UsageError{"durvo: " + std::string(option) + " " + quoted_text(argument) +
                     ": the number prompt refuses " + *refused};
  }
  const std::string folded = lower(argument);
  const UnitName* unit = nullptr;
  auto candidates = frequency ? std::begin(frequency_units) : std::begin(wavelength_units);
  auto candidates_end = frequency ? std::end(frequency_units) : std::end(wavelength_units);
  for (auto u = candidates; u != candidates_end; ++u) {
    if (folded.ends_with(u->name) && (unit == nullptr || u->name.size() > unit->name.size())) {
      unit = &*u;
    }
  }
  if (unit == nullptr) {
    throw UsageError{"durvo: " + std::string(option) + " " + quoted_text(argument) +
                     ": no unit at the end (" + (frequency ? "Hz, kHz, MHz or GHz" : "m or mm") +
                     ")"};
  }
  std::string number(argument.substr(0, argument.size() - unit->name.size()));
  return {std::string(
              word_of(frequency ? CommandAction::frequency_unit : CommandAction::wavelength_unit,
                      unit->factor)),
          std::string(word_of(frequency ? CommandAction::enter_frequency
                                        : CommandAction::enter_wavelength)),
          number};
}

int resolve_line(const CoaxCatalogue& catalogue, std::string_view option,
                 std::string_view argument) {
  const std::string what = "durvo: " + std::string(option) + " " + quoted_text(argument);
  std::string_view digits = argument;
  if (digits.starts_with('-') || digits.starts_with('+')) digits.remove_prefix(1);
  if (!digits.empty() &&
      std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int row = -1;
    auto [end, ec] = std::from_chars(argument.data() + (argument[0] == '+'),
                                     argument.data() + argument.size(), row);
    if (ec != std::errc{} || end != argument.data() + argument.size() || row < 0 ||
        row >= catalogue.row_count()) {
      throw UsageError{what + ": no such row (the rows are 0 to " +
                       std::to_string(catalogue.row_count() - 1) + ")"};
    }
    return row;
  }
  const std::string key = name_key(argument, true);
  if (key.empty()) throw UsageError{what + ": no name given"};

  std::vector<int> equal;
  std::vector<int> part;
  for (int row = 0; row < catalogue.row_count(); ++row) {
    const std::string& name = catalogue.row(row).coax_name;
    if (name_key(name, false) == key) equal.push_back(row);
    if (name_key(name, true).find(key) != std::string::npos) part.push_back(row);
  }
  const std::vector<int>& matches = equal.empty() ? part : equal;
  if (matches.size() == 1) return matches.front();
  if (matches.empty()) throw UsageError{what + ": no line has that name"};
  throw UsageError{what + " matches " + row_list(catalogue, matches) + ": give its row number"};
}

std::string answer_lines(const Quantity& quantity, int row, int eighths) {
  return quantity.unit_word + "\n" + quantity.command + "\n" + quantity.number + "\n" +
         piece_lines(row, eighths);
}

std::string piece_lines(int row, int eighths) {
  std::string out;
  const std::string next_row = std::string(word_of(CommandAction::next_coax)) + "\n";
  for (int i = 0; i < row; ++i) out += next_row;
  for (int i = 0; i < eighths; ++i) {
    out += increase_phrase;
    out += '\n';
  }
  return out;
}

std::string plain_name(std::string_view coax_name) {
  const std::size_t first = coax_name.find_first_not_of("* ");
  if (first == std::string_view::npos) return {};
  const std::size_t last = coax_name.find_last_not_of("* ");
  return std::string(coax_name.substr(first, last - first + 1));
}

std::string plain_answer(const CalcState& state, const CoaxCatalogue& catalogue,
                         const std::vector<std::string>& messages) {
  const CoaxEntry& line = catalogue.row(state.coax_index);
  std::string out;
  auto add = [&out](std::string_view label, const std::string& text) {
    std::string row(label);
    row.resize(20, ' ');
    out += row + text + "\n";
  };
  add("Frequency:", free_text(state.frequency_hz) + " Hz = " + free_text(state.freq_multiplier_2) +
                        " " + trimmed(state.frequency_unit_label));
  add("Wavelength:", free_text(state.wavelength_m) + " m = " + free_text(state.wave_multiplier_2) +
                         " " + trimmed(state.wavelength_unit_label));
  add("Line:", std::to_string(state.coax_index) + " " + plain_name(line.coax_name) +
                   (catalogue.is_user_row(state.coax_index) ? " (your own line)" : ""));
  add("Impedance:", free_text(line.coax_zo_ohms) + " Ohms");
  add("Velocity factor:", free_text(line.coax_velocity_factor));
  add("Dielectric:", line.coax_dielectric);
  add("Max RMS voltage:", free_text(line.coax_max_rms_volts) + " V");
  add("Outside diameter:", free_text(line.coax_od_inches) +
                               " in = " + picture_text(state.od_mm, coax_picture::od_mm) + " mm");
  add("Capacitance:", picture_text(line.coax_pf_per_foot, coax_picture::pf) + " pF per foot = " +
                          picture_text(state.pf_per_metre, coax_picture::pf) + " pF per metre");
  add("Piece:", picture_text(state.coax_wavelengths, coax_picture::wavelengths) +
                    " wavelengths = " + picture_text(state.coax_length, coax_picture::length) +
                    " " + state.coax_length_unit);
  add("Piece capacitance:", picture_text(state.total_capacitance, coax_picture::capacitance) + " " +
                                state.capacitance_unit);
  for (const std::string& message : messages) add("Note:", trimmed(message));
  return out;
}

std::string catalogue_table(const CoaxCatalogue& catalogue) {
  // With the user's lines a last column says whose each row is; without, there is none.
  const bool has_user_rows = !catalogue.user_rows.empty();
  std::string out =
      "row\tname\tdielectric\tod_inches\tod_mm\tmax_rms_volts\tzo_ohms\tvelocity_factor\t"
      "pf_per_foot\tpf_per_metre";
  out += has_user_rows ? "\tsource\n" : "\n";
  for (int row = 0; row < catalogue.row_count(); ++row) {
    const CoaxEntry& line = catalogue.row(row);
    CalcState figures;
    figures.coax_index = row;
    compute_coax_figures(figures, catalogue);
    out += std::to_string(row) + "\t" + plain_name(line.coax_name) + "\t" + line.coax_dielectric +
           "\t" + number_text(line.coax_od_inches) + "\t" + number_text(figures.od_mm) + "\t" +
           number_text(line.coax_max_rms_volts) + "\t" + number_text(line.coax_zo_ohms) + "\t" +
           number_text(line.coax_velocity_factor) + "\t" + number_text(line.coax_pf_per_foot) +
           "\t" + number_text(figures.pf_per_metre);
    if (has_user_rows) out += catalogue.is_user_row(row) ? "\tuser" : "\tbuilt-in";
    out += "\n";
  }
  return out;
}

}  // namespace durvo
