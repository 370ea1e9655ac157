// The advice texts of the key test, one table per terminal DURVO recognises. The settings
// named are those of the terminals' Debian packages (GNOME Terminal 3.46, xfce4-terminal
// 1.0, Konsole 22.12, rxvt-unicode 9.30, st 0.9).
#include "terminal/terminal_advice.h"

#include "console/keys.h"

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
};
constexpr std::string_view konsole_advice[] = {
    "This looks like Konsole. It keeps F11 (full screen). To give it back:",
    "  Settings, Configure Keyboard Shortcuts, \"Full Screen Mode\": set it to None.",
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
    "  F11 or F12; so is Alt with the key, where Alt+digit does not switch tabs.",
};

}  // namespace

KnownTerminal recognise_terminal(std::string_view term, std::string_view vte_version,
                                 std::string_view konsole_version) {
  if (term.starts_with("rxvt")) return KnownTerminal::rxvt;
  if (term == "st" || term.starts_with("st-")) return KnownTerminal::st;
  if (!konsole_version.empty()) return KnownTerminal::konsole;
  if (!vte_version.empty()) return KnownTerminal::vte;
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
