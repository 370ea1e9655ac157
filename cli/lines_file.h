// The user's own lines file: the default path the environment gives, and reading the file
// chosen into checked rows. The only file DURVO reads; a missing default file means none.
#pragma once

#include <string>

#include "coax/user_lines.h"

namespace durvo {

// What the command line chose (cli/options.h reads it): the default file, a named one, none.
struct LinesFileChoice {
  enum class Kind { default_file, named, none };
  Kind kind = Kind::default_file;
  std::string path;  // Kind::named
};

// $XDG_CONFIG_HOME/durvo/lines.tsv, or $HOME/.config/durvo/lines.tsv when XDG_CONFIG_HOME is
// unset or not an absolute path; empty when neither gives a folder. Either may be null.
std::string default_lines_path(const char* xdg_config_home, const char* home);

// Reads and checks the chosen file (Kind::default_file reads `default_path`). The error is
// "FILE:LINE: what is wrong", or "FILE: what is wrong" when the file cannot be read. Only a
// default file that does not exist is no error: it gives no rows.
UserLines load_lines_file(const LinesFileChoice& choice, const std::string& default_path);

}  // namespace durvo
