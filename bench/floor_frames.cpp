// The floor of a frame: a shortest path over the cells of each row that need writing, with
// the colours set as its state, then the cheapest way from row to row.
#include "floor_frames.h"

#include <climits>
#include <map>

#include "console/utf8.h"
#include "terminal/renderer.h"

namespace durvo::floor {

namespace {

constexpr int any_fg = -9;  // a blank: its foreground cannot be seen

// Code 0 counts as a blank like the space, so a cell holding one looks the same as a cell holding
// the other, and both are written as a space.
bool blank(char32_t ch) {
  return ch == U' ' || ch == 0;
}

// Decides which cells need writing. Two blanks on the same background match whatever their
// foregrounds, so a colour difference nobody can see costs no bytes.
bool looks_same(const Cell& a, const Cell& b) {
  bool both_blank = blank(a.ch) && blank(b.ch);
  return (both_blank || a.ch == b.ch) && a.bg == b.bg && (both_blank || a.fg == b.fg);
}

// A count of 1 is left out because a cursor move without a number goes one step: csi(1, 'C') takes
// 3 bytes, csi(3, 'C') takes 4.
std::string csi(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) s += std::to_string(n);
  s += final;
  return s;
}

std::string address(int row, int col) {
  std::string s = "\x1b[";
  if (row != 1 || col != 1) s += std::to_string(row);
  if (col != 1) {
    s += ';';
    s += std::to_string(col);
  }
  return s + "H";
}

int sgr_fg(int pc) {
  return pc < 0 ? 39 : sgr_foreground(pc);
}
int sgr_bg(int pc) {
  return pc < 0 ? 49 : sgr_background(pc);
}

struct Pen {
  int fg = -1;
  int bg = -1;
};

// The colours for the next cell; `fg` any_fg for a blank.
std::string set_pen(Pen& pen, int fg, int bg) {
  // For a blank the foreground is neither sent nor recorded, so the pen keeps the old one for the
  // next visible character. From 7 on 1 to -1 on -1 the result is "\x1b[39;49m"; for a blank it is
  // "\x1b[49m" and pen.fg stays 7.
  bool fg_changes = fg != any_fg && fg != pen.fg;
  bool bg_changes = bg != pen.bg;
  if (!fg_changes && !bg_changes) return "";
  std::string s = "\x1b[";
  if (fg_changes) s += std::to_string(sgr_fg(fg));
  if (fg_changes && bg_changes) s += ';';
  if (bg_changes) s += std::to_string(sgr_bg(bg));
  if (fg_changes) pen.fg = fg;
  pen.bg = bg;
  return s + "m";
}

// From (row, col) to (to_row, to_col). `col` 0: not known; cols + 1: waiting to wrap.
// `row` 0: nothing known.
std::string move(int row, int col, int to_row, int to_col, int cols) {
  // The absolute address works from anywhere, so it is the starting candidate, and another form
  // replaces it only when strictly shorter. From row 3, column 40 to row 5, column 1, "\r\n\n" (3
  // bytes) beats "\x1b[5H" (4 bytes).
  std::string best = address(to_row, to_col);
  auto consider = [&best](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  bool known = col >= 1 && col <= cols;
  if (row != 0 && row == to_row) {
    if (known && col == to_col) return "";
    if (to_col == 1) consider("\r");
    consider(csi(to_col, 'G'));
    if (known && to_col > col) consider(csi(to_col - col, 'C'));
    if (known && to_col < col) {
      consider(csi(col - to_col, 'D'));
      // Five or more backspaces cannot win, since csi with 'D' needs only 4 bytes for distances up
      // to 9.
      if (col - to_col <= 4) consider(std::string(static_cast<std::size_t>(col - to_col), '\b'));
    }
  } else if (row != 0 && to_row > row) {
    // The carriage return comes first so that the column is 1 even when it was unknown or waiting
    // to wrap. The relative move after the line feeds can then count from column 1.
    std::string down(1, '\r');
    down.append(static_cast<std::size_t>(to_row - row), '\n');
    if (to_col == 1) {
      consider(down);
    } else {
      consider(down + csi(to_col - 1, 'C'));
      consider(down + csi(to_col, 'G'));
    }
  }
  return best;
}

// A node of the search: the cursor at a column of a row, the pen, and whether the column
// is lost (after a character of uncertain width, where the form asks for a re-sync).
int key_of(const Pen& pen, bool lost) {
  // Packs the state into one map key. Both colours must lie in -1 to 15, or keys would collide.
  // Foreground 7 on background 0, not lost, gives (8 * 17 + 1) * 2 = 274; pen_of takes 137 / 17 -
  // 1 = 7 and 137 % 17 - 1 = 0 back out.
  return (((pen.fg + 1) * 17) + (pen.bg + 1)) * 2 + (lost ? 1 : 0);
}
Pen pen_of(int key) {
  return {(key / 2) / 17 - 1, (key / 2) % 17 - 1};
}
bool lost_of(int key) {
  return key % 2 == 1;
}

struct Back {
  int phase = -1;  // 0: in a row, 1: a row done, 2: the start
  int row = 0, col = 0, key = 0;
};
// `cost` counts all bytes from the start of the frame, while `emit` holds just those of the last
// step; `back` names the node that step came from.
struct Node {
  long cost = LONG_MAX;
  Back back;
  std::string emit;
};
using Layer = std::vector<std::map<int, Node>>;  // by column

// `in` holds states with the cursor in a row still being worked on, `done` those where the row
// needs nothing more. `after` and `needed` are references and must outlive the search.
struct Search {
  const Grid& after;
  const std::vector<std::vector<bool>>& needed;  // [row][col]
  bool bce;
  bool resync;
  std::vector<Layer> in, done;  // by row
  Node start;
  int start_row, start_col;

  // A new node starts at LONG_MAX, so the first offer is taken; on equal cost the earlier one
  // stays.
  void relax(std::map<int, Node>& at, int key, long cost, Back back, std::string emit) {
    Node& n = at[key];
    if (cost < n.cost) {
      n.cost = cost;
      n.back = back;
      n.emit = std::move(emit);
    }
  }

  int next_needed(int row, int col) const {
    for (int c = col; c <= after.cols; ++c)
      if (needed[row][c]) return c;
    return 0;
  }

  // Enters `row` from the cursor at (from_row, from_col).
  void enter(int row, int from_row, int from_col, int key, long cost, Back back) {
    int first = next_needed(row, 1);
    Pen pen = pen_of(key);
    int k = key_of(pen, false);
    for (int col : {1, first}) {
      std::string m = move(from_row, from_col, row, col, after.cols);
      relax(in[row][col], k, cost + static_cast<long>(m.size()), back, m);
    }
  }

  void run_row(int row) {
    int cols = after.cols;
    // Each step within the row leads to a later column, so a node's cost is final when its column
    // is reached and one pass from left to right is enough. Column cols + 1 is the state after
    // writing the last cell.
    for (int c = 1; c <= cols + 1; ++c) {
      for (auto& [key, node] : in[row][c]) {
        Back here{0, row, c, key};
        bool lost = lost_of(key);
        int next = c <= cols ? next_needed(row, c) : 0;
        if (next == 0) {
          relax(done[row][c], key, node.cost, here, "");
          continue;
        }
        std::string found = lost ? csi(c, 'G') : "";  // the column found again first
        if (next > c) {
          // A relative move would start from an uncertain place when the column is lost, so the
          // absolute column is used then.
          std::string m = lost ? csi(next, 'G') : csi(next - c, 'C');
          relax(in[row][next], key_of(pen_of(key), false), node.cost + static_cast<long>(m.size()),
                here, m);
        }
        // The cell is also written when it already looks right: crossing one unchanged cell in the
        // same colours takes 1 byte, against 3 for a cursor move.
        const Cell& want = after.at(row, c);
        Pen pen = pen_of(key);
        std::string w = found + set_pen(pen, blank(want.ch) ? any_fg : want.fg, want.bg);
        append_utf8(w, blank(want.ch) ? U' ' : want.ch);
        bool uncertain = resync && want.ch >= 0x80;
        relax(in[row][c + 1], key_of(pen, uncertain), node.cost + static_cast<long>(w.size()), here,
              w);
        if (!bce || !blank(want.ch)) continue;
        int end = c;
        while (end <= cols && blank(after.at(row, end).ch) && after.at(row, end).bg == want.bg)
          ++end;
        Pen erase_pen = pen_of(key);
        std::string colours = found + set_pen(erase_pen, any_fg, want.bg);
        int k = key_of(erase_pen, false);
        // A character erase leaves the cursor where it was, so a move of the same length follows.
        // That move cannot go past the last column, hence the bound on c + n. For 9 blanks this
        // takes 4 + 4 = 8 bytes against 9 spaces.
        for (int n = 2; c + n <= cols && n < end - c + 1; ++n) {
          std::string e = colours + csi(n, 'X') + csi(n, 'C');
          relax(in[row][c + n], k, node.cost + static_cast<long>(e.size()), here, e);
        }
        if (end > cols) {
          // csi leaves the 1 out, and a line erase without a number clears from the cursor to the
          // end of the line. The rest of the row is then right, so the step goes straight to
          // `done` with the cursor still at c.
          std::string e = colours + csi(1, 'K');
          relax(done[row][c], k, node.cost + static_cast<long>(e.size()), here, e);
        }
      }
    }
  }

  // From every node of a finished row to the next row with work (or, with `row` 0, to the
  // cursor): calls `to` with the cursor, the key and the cost so far.
  template <typename To>
  void leave(int row, To to) {
    for (int c = 1; c <= after.cols + 1; ++c)
      for (auto& [key, node] : done[row][c])
        to(lost_of(key) ? 0 : c, key, node.cost, Back{1, row, c, key});
  }

  // Follows the back links from the last step to the first, then joins the pieces in reverse. The
  // start's own bytes are added last and so come out first.
  std::string path(Back b) const {
    std::string bytes;
    std::vector<const std::string*> parts;
    while (b.phase != 2 && b.phase != -1) {
      const Node& n = (b.phase == 0 ? in : done)[b.row][b.col].at(b.key);
      parts.push_back(&n.emit);
      b = n.back;
    }
    parts.push_back(&start.emit);
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) bytes += **it;
    return bytes;
  }
};

// One search from a known start: the cursor, the pen and what the terminal shows.
std::string search(const Grid& shown, const Grid& after, const std::string& prefix, Pen pen,
                   int row, int col, const FloorForm& form, int& changed) {
  // Rows and columns count from 1, and the extra column gives cols + 1 a place. Both grids must
  // have the same size.
  std::vector<std::vector<bool>> needed(
      static_cast<std::size_t>(after.rows + 1),
      std::vector<bool>(static_cast<std::size_t>(after.cols + 2)));
  changed = 0;
  for (int r = 1; r <= after.rows; ++r)
    for (int c = 1; c <= after.cols; ++c)
      if (!looks_same(shown.at(r, c), after.at(r, c))) {
        needed[r][c] = true;
        ++changed;
      }
  Search s{after, needed, form.bce, form.resync_after, {}, {}, {}, row, col};
  s.in.assign(static_cast<std::size_t>(after.rows + 1),
              Layer(static_cast<std::size_t>(after.cols + 2)));
  s.done = s.in;
  s.start.cost = static_cast<long>(prefix.size());
  s.start.emit = prefix;
  Back from_start{2, 0, 0, 0};

  int last_row = 0;
  int k0 = key_of(pen, false);
  for (int r = 1; r <= after.rows; ++r) {
    // Rows without a difference are skipped, so the next row is entered directly from the last one
    // worked on.
    if (s.next_needed(r, 1) == 0) continue;
    if (last_row == 0) {
      s.enter(r, row, col, k0, s.start.cost, from_start);
    } else {
      s.leave(last_row,
              [&](int c, int key, long cost, Back b) { s.enter(r, last_row, c, key, cost, b); });
    }
    s.run_row(r);
    last_row = r;
  }
  std::string tail = form.show_cursor ? "\x1b[?25h" : "";
  long best = LONG_MAX;
  std::string best_path;
  // The final cursor move is part of the comparison, since a path that ends nearer to the target
  // may win although its row cost more. The tail is the same for all paths and is left out of it.
  auto finish = [&](int from_row, int c, long cost, Back b) {
    std::string m = move(from_row, c, after.cursor_row, after.cursor_col, after.cols);
    if (cost + static_cast<long>(m.size()) < best) {
      best = cost + static_cast<long>(m.size());
      best_path = s.path(b) + m;
    }
  };
  if (last_row == 0) {
    finish(row, col, s.start.cost, from_start);
  } else {
    s.leave(last_row, [&](int c, int, long cost, Back b) { finish(last_row, c, cost, b); });
  }
  return best_path + tail;
}

}  // namespace

Grid snapshot(const pty::VtScreen& screen) {
  Grid g;
  g.rows = screen.rows();
  g.cols = screen.cols();
  // Cells are added row by row, the order in which Grid::at computes its index.
  for (int r = 1; r <= g.rows; ++r)
    for (int c = 1; c <= g.cols; ++c)
      g.cells.push_back({screen.ch(r, c), screen.fg(r, c), screen.bg(r, c)});
  g.cursor_row = screen.cursor_row();
  g.cursor_col = screen.cursor_col();
  g.pen_fg = screen.pen_fg();
  g.pen_bg = screen.pen_bg();
  return g;
}

std::string floor_frame(const Grid* before, const Grid& after, const FloorForm& form) {
  std::string best;
  int changed = 0;
  if (before != nullptr) {
    best = search(*before, after, "", Pen{before->pen_fg, before->pen_bg}, before->cursor_row,
                  before->cursor_col, form, changed);
  } else {
    // A full repaint over whatever was there: colours reset, the cursor home, a clear.
    Grid cleared = after;
    // Where erases take the background set, each of the colours 0 to 7 is tried for the clear,
    // because cells that already match it need no writing. Otherwise the loop runs once, with the
    // default background.
    for (int bg = form.bce ? 0 : -1; bg <= (form.bce ? 7 : -1); ++bg) {
      for (Cell& c : cleared.cells) c = Cell{U' ', -1, bg};
      std::string prefix = "\x1b[0";
      if (bg >= 0) {
        prefix += ';';
        prefix += std::to_string(sgr_bg(bg));
      }
      prefix += "m\x1b[H\x1b[2J";
      int n = 0;
      std::string s = search(cleared, after, prefix, Pen{-1, bg}, 1, 1, form, n);
      if (best.empty() || s.size() < best.size()) {
        best = s;
        // The count has to belong to the candidate kept, as it decides below whether the frame is
        // synchronized.
        changed = n;
      }
    }
  }
  // The wrapper costs 16 bytes and encloses everything, including the cursor's return. It goes on
  // after the search because it adds the same to any path.
  if (form.synchronized && changed > 1) {
    best.insert(0, "\x1b[?2026h");
    best += "\x1b[?2026l";
  }
  return best;
}

// `got` must be at least as large as `want`, whose size sets the loops. The cursor is compared
// once all cells match, and the pen colours are not compared.
std::string difference(const Grid& got, const Grid& want) {
  for (int r = 1; r <= want.rows; ++r) {
    for (int c = 1; c <= want.cols; ++c) {
      if (!looks_same(got.at(r, c), want.at(r, c))) {
        const Cell& g = got.at(r, c);
        const Cell& w = want.at(r, c);
        char text[160];
        std::snprintf(text, sizeof text, "row %d column %d: U+%04X %d/%d, want U+%04X %d/%d", r, c,
                      static_cast<unsigned>(g.ch), g.fg, g.bg, static_cast<unsigned>(w.ch), w.fg,
                      w.bg);
        return text;
      }
    }
  }
  if (got.cursor_row != want.cursor_row || got.cursor_col != want.cursor_col) return "the cursor";
  return {};
}

}  // namespace durvo::floor
