// A small strict JSON reader for the tests of the script modes: objects keep their order,
// numbers keep their text (and null its own), and single() checks that a number reads back to the
// same single directly and through a double, as a reader in any language would take it.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace durvo::testing {

// One type serves for every kind of value, and kind tells which fields are in use. The reader
// fills it with brace lists in the order kind, text, items, names, so the order of the fields
// matters.
struct Json {
  enum class Kind { number, string, array, object, null, boolean } kind = Kind::number;
  std::string text;                // a number's text, or a string's value
  std::vector<Json> items;         // an array's items, or an object's values
  // names[i] belongs to items[i], so the two must grow together; an array leaves this empty.
  std::vector<std::string> names;  // an object's names, in order, one for each item

  // Looks through the names in order, so the first of two equal names wins. A missing name throws,
  // as does a value that is not an object. The reference returned lives only as long as this
  // value.
  const Json& operator[](std::string_view key) const {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == key) return items[i];
    }
    throw std::runtime_error("no member " + std::string(key));
  }

  bool is_null() const { return kind == Kind::null; }

  // The number as a single; a failure when the two ways of reading it disagree.
  float single() const {
    if (kind != Kind::number) throw std::runtime_error("not a number: " + text);
    // Going through a double rounds twice: a number that lands exactly halfway between two singles
    // as a double can then fall to the other side.
    const float direct = std::strtof(text.c_str(), nullptr);
    const float through_double = static_cast<float>(std::strtod(text.c_str(), nullptr));
    // A disagreement marks the test as failed but does not stop it, and the direct reading is
    // still returned.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(direct), std::bit_cast<std::uint32_t>(through_double))
        << text << " reads as " << direct << " directly and " << through_double
        << " through a double";
    return direct;
  }
};

// A recursive descent reader whose methods share one position, at_. Each read method starts on the
// first character of its value and leaves at_ just past the last. The text is only viewed, so it
// must outlive the reader.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  Json document() {
    Json value = read_value();
    skip_blanks();
    // Without this check, a complete value followed by leftovers would pass.
    if (at_ != text_.size()) fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("JSON: " + what + " at " + std::to_string(at_));
  }
  void skip_blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }
  // At the end of the text this gives a NUL, which no rule accepts, so callers can look ahead
  // without a bounds check.
  char peek() { return at_ < text_.size() ? text_[at_] : '\0'; }
  void expect(char c) {
    if (peek() != c) fail(std::string("expected '") + c + "'");
    ++at_;
  }

  Json read_value() {
    skip_blanks();
    const char c = peek();
    if (c == '{') return read_object();
    if (c == '[') return read_array();
    if (c == '"') return Json{Json::Kind::string, read_string(), {}, {}};
    // Words are matched as prefixes: "nullx" reads as null and leaves the x, which the caller then
    // rejects.
    if (text_.substr(at_).starts_with("null")) {
      at_ += 4;
      return Json{Json::Kind::null, "null", {}, {}};
    }
    for (std::string_view word : {"true", "false"}) {
      if (text_.substr(at_).starts_with(word)) {
        at_ += word.size();
        return Json{Json::Kind::boolean, std::string(word), {}, {}};
      }
    }
    // Whatever matched nothing above, an empty text included, ends up here and fails as "not a
    // value".
    return read_number();
  }

  Json read_object() {
    Json out{Json::Kind::object, {}, {}, {}};
    expect('{');
    skip_blanks();
    // The empty object is dealt with before the loop because the loop always wants a name;
    // {"a":1,} therefore fails at the closing brace.
    if (peek() == '}') {
      ++at_;
      return out;
    }
    for (;;) {
      skip_blanks();
      std::string name = read_string();
      skip_blanks();
      expect(':');
      out.names.push_back(std::move(name));
      out.items.push_back(read_value());
      skip_blanks();
      if (peek() == ',') {
        ++at_;
        continue;
      }
      expect('}');
      return out;
    }
  }

  Json read_array() {
    Json out{Json::Kind::array, {}, {}, {}};
    expect('[');
    skip_blanks();
    // As with objects, only an array with nothing in it may close here; in [1,] the bracket after
    // the comma is read as a value and fails.
    if (peek() == ']') {
      ++at_;
      return out;
    }
    for (;;) {
      out.items.push_back(read_value());
      skip_blanks();
      if (peek() == ',') {
        ++at_;
        continue;
      }
      expect(']');
      return out;
    }
  }

  std::string read_string() {
    expect('"');
    std::string out;
    for (;;) {
      if (at_ >= text_.size()) fail("unterminated string");
      const char c = text_[at_++];
      if (c == '"') return out;
      // Without the cast, UTF-8 bytes would be negative where char is signed and would be taken
      // for control characters.
      if (static_cast<unsigned char>(c) < 0x20) fail("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      // If the text ends after the backslash, this is a NUL and the default case fails.
      const char e = peek();
      ++at_;
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          if (at_ + 4 > text_.size()) fail("short \\u escape");
          const unsigned long code = std::stoul(std::string(text_.substr(at_, 4)), nullptr, 16);
          if (code >= 0x80) fail("a \\u escape beyond ASCII");  // the writer never makes one
          out += static_cast<char>(code);
          at_ += 4;
          break;
        }
        default:
          fail("bad escape");
      }
    }
  }

  // The number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  Json read_number() {
    const std::size_t start = at_;
    // Returns how many digits were passed, so that 0 means a required digit is missing.
    auto digits = [&] {
      const std::size_t from = at_;
      while (peek() >= '0' && peek() <= '9') ++at_;
      return at_ - from;
    };
    if (peek() == '-') ++at_;
    // A leading zero stands alone: in 012 the number ends after the 0, and the caller rejects the
    // 12.
    if (peek() == '0') {
      ++at_;
    } else if (digits() == 0) {
      fail("not a value");
    }
    if (peek() == '.') {
      ++at_;
      if (digits() == 0) fail("no digit after the point");
    }
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      if (peek() == '+' || peek() == '-') ++at_;
      if (digits() == 0) fail("no digit in the exponent");
    }
    // The spelling is kept unconverted, so single() can read it in both ways and the tests can
    // compare the exact text.
    return Json{Json::Kind::number, std::string(text_.substr(start, at_ - start)), {}, {}};
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// The result owns its strings, so it may outlive the text it was read from.
inline Json parse_json(std::string_view text) {
  return JsonReader(text).document();
}

}  // namespace durvo::testing
