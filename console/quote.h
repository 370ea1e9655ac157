// Outside text in a message: what a file, an argument or the environment gave, shown with
// every character that could act on the terminal or turn the text round as an escape, and
// cut to a bound, so that a message stays one short line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace durvo {

// The most characters a quote shows of its text, escapes counted as they are shown.
inline constexpr std::size_t quote_max = 40;
// What stands for the rest of a text that was cut.
inline constexpr std::string_view quote_ellipsis = "...";
// The most characters a file name shows: more than any path the system takes, so that the
// name of a file that was read is never cut.
inline constexpr std::size_t file_name_max = 4096;

// "U+00E9", "U+1F600": how messages name a character.
std::string code_point_text(char32_t c);

// `text` as a message shows it: control characters (C0, DEL and C1, as a byte or as UTF-8),
// the bidirectional and other invisible format characters and the line and paragraph
// separators as "U+XXXX", each byte that is not UTF-8 as "\xNN", every other character as
// it is. At most `most` characters; a longer text is cut at a whole character or escape and
// ends in "...".
std::string shown_text(std::string_view text, std::size_t most = quote_max);

// shown_text between two `mark`s: 'text' or "text".
std::string quoted_text(std::string_view text, char mark = '\'', std::size_t most = quote_max);

// A file name as the FILE of "FILE:LINE: what": escaped as shown_text does, not cut.
std::string shown_file_name(std::string_view name);

// A list of names, joined with ", ", as long as it stays within quote_max characters; then
// ", ..." for the rest, as for `more` (names left out before). The first name is always
// shown: names are short.
std::string shown_list(const std::vector<std::string>& names, bool more = false);

}  // namespace durvo
