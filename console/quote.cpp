// Outside text made safe to show: escapes for what could act on the terminal, and the cut.
#include "console/quote.h"

#include "console/utf8.h"

namespace durvo {

namespace {

// Characters that are shown as their code point: the controls, and the invisible format
// characters that reorder or hide text (bidirectional marks, embeddings, overrides and
// isolates, zero-width characters, the byte-order mark, tags) or end a line.
bool escaped(char32_t c) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range ranges[] = {
      {0x00, 0x1F},     {0x7F, 0x9F},     {0xAD, 0xAD},       {0x061C, 0x061C},
      {0x180E, 0x180E}, {0x200B, 0x200F}, {0x2028, 0x202E},   {0x2060, 0x206F},
      {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xE0000, 0xE007F},
  };
  for (const Range& r : ranges) {
    if (c >= r.first && c <= r.last) return true;
  }
  return false;
}

std::string byte_text(unsigned char b) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out = "\\x";
  out += digits[b >> 4];
  out += digits[b & 0xF];
  return out;
}

}  // namespace

std::string code_point_text(char32_t c) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out = "U+";
  for (int shift = c > 0xFFFFF ? 20 : c > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4) {
    out += digits[(c >> shift) & 0xF];
  }
  return out;
}

std::string shown_text(std::string_view text, std::size_t most) {
  std::string out;
  std::size_t characters = 0;
  std::string piece;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = decode_utf8(text.substr(i));
    std::size_t width = 1;
    if (c.status != Utf8Status::good) {
      piece = byte_text(static_cast<unsigned char>(text[i]));  // one byte at a time
      width = piece.size();
      i += 1;
    } else if (escaped(c.value)) {
      piece = code_point_text(c.value);
      width = piece.size();
      i += c.length;
    } else {
      piece.assign(text.substr(i, c.length));
      i += c.length;
    }
    if (characters + width > most) return out + std::string(quote_ellipsis);
    characters += width;
    out += piece;
  }
  return out;
}

std::string quoted_text(std::string_view text, char mark, std::size_t most) {
  std::string out(1, mark);  // appended, not concatenated: g++ 12 warns wrongly on the latter
  out += shown_text(text, most);
  out += mark;
  return out;
}

std::string shown_file_name(std::string_view name) {
  return shown_text(name, file_name_max);
}

std::string shown_list(const std::vector<std::string>& names, bool more) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t joined = out.size() + (i > 0 ? 2 : 0) + names[i].size();
    if (i > 0 && joined > quote_max) {
      more = true;
      break;
    }
    if (i > 0) out += ", ";
    out += names[i];
  }
  if (more) out += ", " + std::string(quote_ellipsis);
  return out;
}

}  // namespace durvo
