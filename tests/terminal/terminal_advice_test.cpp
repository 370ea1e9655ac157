// The key test's advice: the terminal recognised from its environment, the advice that
// fits it and the list of the function keys seen.
#include "terminal/terminal_advice.h"

#include <gtest/gtest.h>

#include <string>

namespace durvo {
namespace {

TEST(TerminalAdvice, RecognisesTheTerminalFromItsEnvironment) {
  struct Case {
    const char* term;
    const char* vte;
    const char* konsole;
    const char* tmux;
    KnownTerminal known;
  };
  const Case cases[] = {
      {"xterm-256color", "7003", "", "", KnownTerminal::vte},  // GNOME Terminal, xfce4-terminal
      {"xterm-256color", "", "221203", "", KnownTerminal::konsole},
      {"xterm-256color", "7003", "221203", "", KnownTerminal::konsole},  // started from a VTE one
      {"rxvt-unicode-256color", "", "", "", KnownTerminal::rxvt},
      {"rxvt-unicode", "7003", "", "", KnownTerminal::rxvt},  // started from a VTE terminal
      {"st-256color", "", "", "", KnownTerminal::st},
      {"st", "", "", "", KnownTerminal::st},
      {"stterm", "", "", "", KnownTerminal::unknown},
      {"", "", "", "", KnownTerminal::unknown},
      {"xterm-256color", "", "", "", KnownTerminal::xterm},
      {"xterm", "", "", "", KnownTerminal::xterm},
      {"xterm-kitty", "", "", "", KnownTerminal::unknown},
      {"alacritty", "", "", "", KnownTerminal::alacritty},
      {"tmux-256color", "7003", "", "/tmp/tmux-0/default,1,0", KnownTerminal::tmux},
      {"screen-256color", "", "", "", KnownTerminal::tmux},
      {"xterm-256color", "7003", "", "/tmp/tmux-0/default,1,0", KnownTerminal::tmux},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " VTE_VERSION=" + c.vte + " KONSOLE_VERSION=" + c.konsole +
                 " TMUX=" + c.tmux);
    EXPECT_EQ(recognise_terminal(c.term, c.vte, c.konsole, c.tmux), c.known);
  }
}

TEST(TerminalAdvice, NamesTheKeysEachTerminalKeepsAndAlwaysTheEscForms) {
  struct Case {
    KnownTerminal terminal;
    std::vector<std::string> says;
  };
  const Case cases[] = {
      {KnownTerminal::vte,
       {"GNOME Terminal keeps F10 (menu) and F11", "Enable the menu accelerator key",
        "\"Full screen\"", "xfce4-terminal keeps F1 (help), F10 (menu) and F11",
        "Disable menu shortcut key", "Disable help window shortcut key",
        "terminal-window/fullscreen", "not from xfconf-query", "the next Esc only closes it",
        "keep every Alt+digit"}},
      {KnownTerminal::konsole,
       {"Konsole. It keeps F11", "\"Full Screen Mode\"", "keeps every Alt+digit"}},
      {KnownTerminal::alacritty, {"Alacritty", "Before 0.13", "Num Lock on they type digits"}},
      {KnownTerminal::tmux, {"tmux", "inside xterm, they", "XTerm*metaSendsEscape: true"}},
      {KnownTerminal::xterm, {"xterm. It keeps no function key", "metaSendsEscape"}},
      {KnownTerminal::rxvt,
       {"rxvt-unicode. It keeps no function key", "urxvt -cr white", "URxvt.cursorColor: white",
        "Num Lock off"}},
      {KnownTerminal::st, {"st. It keeps no function key", "Num Lock off"}},
      {KnownTerminal::unknown, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.terminal));
    std::string text;
    for (std::string_view line : function_key_advice(c.terminal)) {
      EXPECT_LE(line.size(), 80u) << "wider than the screen: " << line;
      text += std::string(line) + "\n";
    }
    for (const std::string& part : c.says) EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_NE(text.find("Esc then 1-9, 0, - or = within a second is F1-F9, F10,"),
              std::string::npos);
    if (c.terminal == KnownTerminal::unknown) {
      EXPECT_EQ(text.find("looks like"), std::string::npos);
    }
  }
}

TEST(TerminalAdvice, ListsTheFunctionKeysSeenAndThoseNotYet) {
  FunctionKeysSeen seen{};
  EXPECT_EQ(function_keys_seen_text(seen),
            "Function keys seen: none. Not seen yet: F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 (Esc, "
            "then the digit, - or =).");
  seen[1] = seen[6] = seen[12] = true;
  EXPECT_EQ(function_keys_seen_text(seen),
            "Function keys seen: F1 F6 F12. Not seen yet: F2 F3 F4 F5 F7 F8 F9 F10 F11 (Esc, then "
            "the digit, - or =).");
  seen.fill(true);
  EXPECT_EQ(function_keys_seen_text(seen),
            "Function keys seen: F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12.");
}

}  // namespace
}  // namespace durvo
