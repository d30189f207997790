// Mobs; see Mob.h.
#include "code/game/mobs/Mob.h"

#include "code/game/mobs/states/MobState.h"

namespace game::mobs {

Mob::Mob(const std::string& path, double x, double y) : AnimSprite(path, x, y) {}

const std::shared_ptr<states::MobState>& Mob::set_state(std::shared_ptr<states::MobState> value) {
    state = std::move(value);
    return state;
}

void Mob::update(double dt) {
    // Held: the state may be replaced while it runs.
    if (auto s = state) s->update(dt);
    AnimSprite::update(dt);
}

}  // namespace game::mobs
