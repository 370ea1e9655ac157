// The advice texts of the key test, one table per terminal DURVO recognises. The settings
// named are those of the terminals' Debian packages (GNOME Terminal 3.46, xfce4-terminal
// 1.0, Konsole 22.12, rxvt-unicode 9.30, st 0.9, Alacritty 0.11, tmux 3.3, xterm 379).
#include "terminal/terminal_advice.h"

#include "console/keys.h"
#include "terminal/tty_environment.h"

namespace durvo {

namespace {

// VTE_VERSION does not tell GNOME Terminal from xfce4-terminal: both are given.
constexpr std::string_view vte_advice[] = {
    "This looks like a VTE terminal: GNOME Terminal or xfce4-terminal.",
    "GNOME Terminal keeps F10 (menu) and F11 (full screen). To give them back:",
    "  Preferences, General: untick \"Enable the menu accelerator key\";",
    "  Preferences, Shortcuts, View, \"Full screen\": disable it.",
    "xfce4-terminal keeps F1 (help), F10 (menu) and F11 (full screen). To give",
    "  them back: Preferences, Advanced: tick \"Disable menu shortcut key\" and",
    "  \"Disable help window shortcut key\"; for F11, put this line in",
    "  ~/.config/xfce4/terminal/accels.scm:",
    "  (gtk_accel_path \"<Actions>/terminal-window/fullscreen\" \"\")",
    "  xfce4-terminal 1.0 reads these from its Preferences, not from xfconf-query.",
    "After F10 has opened the menu, the next Esc only closes it, and a digit after",
    "  that Esc is typed as a digit: press Esc once more, then the digit.",
    "With several tabs open, both keep every Alt+digit: use Esc and the digit.",
};
constexpr std::string_view konsole_advice[] = {
    "This looks like Konsole. It keeps F11 (full screen). To give it back:",
    "  Settings, Configure Keyboard Shortcuts, \"Full Screen Mode\": set it to None.",
    "With several tabs open, Konsole keeps every Alt+digit: use Esc and the digit.",
};
constexpr std::string_view alacritty_advice[] = {
    "This looks like Alacritty. It keeps no function key for itself.",
    "  Before 0.13 (no kitty keyboard protocol) keypad 4 and 6 trap with Num Lock",
    "  off, as the arrow keys do; with Num Lock on they type digits.",
};
constexpr std::string_view tmux_advice[] = {
    "This looks like tmux or screen: keys arrive as the terminal outside sends them.",
    "  Keypad 4 and 6 trap with Num Lock off; with Num Lock on, inside xterm, they",
    "  type digits.",
    "  Alt+digit reaches DURVO only where the terminal outside sends Alt as Esc",
    "  first. xterm does so with the resource XTerm*metaSendsEscape: true",
    "  (in ~/.Xresources, then xrdb -merge ~/.Xresources and a new xterm).",
};
constexpr std::string_view xterm_advice[] = {
    "This looks like xterm. It keeps no function key for itself. DURVO asks it",
    "  to send Alt as Esc first (metaSendsEscape) while it runs.",
};
constexpr std::string_view rxvt_advice[] = {
    "This looks like rxvt-unicode. It keeps no function key for itself.",
    "  Keypad 4 and 6 trap with Num Lock off; with Num Lock on they type digits.",
    "  A cursor not to be seen at a prompt gets a colour with urxvt -cr white,",
    "  or with the resource URxvt.cursorColor: white in ~/.Xresources.",
};
constexpr std::string_view st_advice[] = {
    "This looks like st. It keeps no function key for itself.",
    "  Keypad 4 and 6 trap with Num Lock off; with Num Lock on they type digits.",
};
constexpr std::string_view everywhere[] = {
    "In every terminal, Esc then 1-9, 0, - or = within a second is F1-F9, F10,",
    "  F11 or F12; so is Alt with the key, where the terminal sends Alt as Esc first",
    "  and keeps no Alt+digit for its tabs.",
};

}  // namespace

KnownTerminal recognise_terminal(std::string_view term, std::string_view vte_version,
                                 std::string_view konsole_version, std::string_view tmux) {
  if (!tmux.empty() || term.starts_with("tmux") || term.starts_with("screen"))
    return KnownTerminal::tmux;
  if (term.starts_with("rxvt")) return KnownTerminal::rxvt;
  if (term == "st" || term.starts_with("st-")) return KnownTerminal::st;
  if (term == "alacritty" || term.starts_with("alacritty-")) return KnownTerminal::alacritty;
  if (!konsole_version.empty()) return KnownTerminal::konsole;
  if (!vte_version.empty()) return KnownTerminal::vte;
  if (names_xterm(term)) return KnownTerminal::xterm;
  return KnownTerminal::unknown;
}

std::vector<std::string_view> function_key_advice(KnownTerminal terminal) {
  std::vector<std::string_view> lines;
  auto add = [&lines](const auto& table) {
    lines.insert(lines.end(), std::begin(table), std::end(table));
  };
  switch (terminal) {
    case KnownTerminal::vte:
      add(vte_advice);
      break;
    case KnownTerminal::konsole:
      add(konsole_advice);
      break;
    case KnownTerminal::rxvt:
      add(rxvt_advice);
      break;
    case KnownTerminal::st:
      add(st_advice);
      break;
    case KnownTerminal::alacritty:
      add(alacritty_advice);
      break;
    case KnownTerminal::tmux:
      add(tmux_advice);
      break;
    case KnownTerminal::xterm:
      add(xterm_advice);
      break;
    case KnownTerminal::unknown:
      break;
  }
  add(everywhere);
  return lines;
}

std::string function_keys_seen_text(const FunctionKeysSeen& seen) {
  std::string got, missing;
  for (int n = 1; n <= 12; ++n) {
    std::string& list = seen[static_cast<std::size_t>(n)] ? got : missing;
    list += ' ';
    list += key_name(Key::function(n));
  }
  std::string text = "Function keys seen:" + (got.empty() ? std::string(" none") : got) + ".";
  if (!missing.empty()) text += " Not seen yet:" + missing + " (Esc, then the digit, - or =).";
  return text;
}

}  // namespace durvo
