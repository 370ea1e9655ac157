// play_tune lives apart from the other console operations so that a program that never
// plays a tune does not link the music parser.
#include "console/console.h"

namespace durvo {

void Console::play_tune(ConsoleText music) {
  Step step(*this);
  flush();
  terminal_.play(parse_tune(music.get()));
}

}  // namespace durvo
