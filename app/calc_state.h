// The calculator's one state record. Owned by the program's top level for the whole run
// and passed by reference to every part; plain data, so a test can build its own.
#pragma once

#include <string>

namespace durvo {

// 299792458 m/s held in single precision, where it becomes 299792448. All computations
// use this value.
inline constexpr float speed_of_light = 299792458.0f;

struct CalcState {
  // Frequency side. The frequency in hertz is freq_multiplier_2 x freq_multiplier_1.
  float freq_multiplier_1 = 0;  // unit factor: 1, 1000, 1e6, 1e9, 999999995904; 0 = none
  float freq_multiplier_2 = 0;  // mantissa in that unit
  float frequency_hz = 0;
  float working_frequency_hz = 0;  // the frequency the next wavelength is derived from
  float entered_frequency = 0;
  float last_freq_multiplier = 0;  // freq_multiplier_1 at the end of the last recalculation
  bool freq_multiplier_changed = false;
  bool rescale_wavelength = false;
  std::string frequency_unit_label;

  // Wavelength side. The wavelength in metres is wave_multiplier_2 x wave_multiplier_1.
  float wave_multiplier_1 = 0;  // unit factor: 1000, 1, 0.001f, 1e-6f, 1e-9f; 0 = none
  float wave_multiplier_2 = 0;
  float wavelength_m = 0;
  float entered_wavelength = 0;
  float last_wave_multiplier = 0;
  bool wave_multiplier_changed = false;
  bool rescale_frequency = false;
  std::string wavelength_unit_label;

  // Coax side.
  int coax_index = 0;  // catalogue row 0..66, or beyond to the user's lines; row 0 names none
  float coax_wavelengths = 0;  // a multiple of 0.125, never below 0
  float pf_per_metre = 0;
  float coax_length = 0;         // in coax_length_unit
  std::string coax_length_unit;  // "metres", "kms" or "mm"
  float total_capacitance = 0;   // in capacitance_unit
  std::string capacitance_unit;  // "pF", "nF", "uF", "mF" or "F"
  float od_mm = 0;

  // Command line.
  std::string keyboard_selection;  // the last line read, or a trap phrase, or " RESET "
  std::string selection;           // copy taken right after each command read
};

}  // namespace durvo
