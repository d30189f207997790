// What drives a mob through its update. The mob holds its state; the state observes
// its mob (a plain pointer: the mob outlives it).
#pragma once

namespace game::mobs {
class Mob;
}

namespace game::mobs::states {

class MobState {
public:
    explicit MobState(Mob* mob) : mob(mob) {}
    virtual ~MobState() = default;
    MobState(const MobState&) = delete;
    MobState& operator=(const MobState&) = delete;

    Mob* const mob;

    // One frame; dt in seconds. Does nothing here.
    virtual void update(double) {}
};

}  // namespace game::mobs::states
