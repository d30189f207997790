// Ghosts; see Ghost.h.
#include "code/game/mobs/Ghost.h"

namespace game::mobs {

Ghost::Ghost(double x, double y) : Mob(PATH, x, y) { lumora->play(); }

}  // namespace game::mobs
