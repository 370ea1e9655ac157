// Fuzzes the pictures and the free form: any single, any picture text. Checks the widths,
// the overflow marker, and that the text reads back as the value it shows.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/numbers/number_format.h"
#include "console/numbers/number_syntax.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The value a shown text stands for, commas dropped.
double read_back(const std::string& shown) {
  std::string plain;
  for (char c : shown)
    if (c != ',' && c != '%') plain += c;
  durvo::ScanResult r = durvo::scan_number(plain);
  check(r.terminator == plain.size());
  return r.status == durvo::ScanStatus::good ? r.value : HUGE_VAL;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t bits;
  std::memcpy(&bits, data, 4);
  float value;
  std::memcpy(&value, &bits, 4);
  std::string picture_text(reinterpret_cast<const char*>(data) + 4,
                           std::min<std::size_t>(size - 4, 64));

  std::string free = durvo::format_free(value);
  check(free.size() >= 3 && free.size() <= 14 && free.back() == ' ');
  check(free[0] == ' ' || free[0] == '-');
  if (std::isfinite(value)) {
    double shown = read_back(free);
    // Seven digits are within 5E-7 of the value; reading back as a single adds 6E-8.
    check(std::fabs(shown - value) <= 5.6e-7 * std::fabs(value) + 1e-45);
  }

  durvo::NumberPicture p = durvo::NumberPicture::parse(picture_text);
  check(p.before >= 0 && p.after >= 0 && p.width() <= static_cast<int>(picture_text.size()) + 1);
  std::string text = durvo::format_picture(value, p);
  if (!std::isfinite(value)) {
    check(text[0] == '%');
    return 0;
  }
  const auto width = static_cast<std::size_t>(p.width());
  if (text[0] != '%') {
    check(text.size() == width);
    // Fits: the text is the value to p.after places.
    double shown = read_back(text);
    check(std::fabs(shown - value) <=
          0.5 * std::pow(10.0, -p.after) * (1 + 1e-6) + 1e-6 * std::fabs(value));
  } else if (p.before >= 1) {
    check(text.size() >= width + 2 && text.size() <= width + 5);
    if (text.find('E') == std::string::npos) {
      double shown = read_back(text);
      check(std::fabs(shown - value) <=
            0.5 * std::pow(10.0, -p.after) * (1 + 1e-6) + 1e-6 * std::fabs(value));
    } else {
      check(text.size() == width + 5);
    }
  }
  return 0;
}
