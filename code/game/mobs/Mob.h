// A world sprite that a state object may drive: each frame the state's update runs
// first (when there is one), then the animation advances.
#pragma once

#include <memory>
#include <string>

#include "code/game/AnimSprite.h"

namespace game::mobs {

namespace states {
class MobState;
}

class Mob : public AnimSprite {
public:
    explicit Mob(const std::string& path, double x = 0, double y = 0);

    // What drives the mob; none by default.
    std::shared_ptr<states::MobState> state;
    const std::shared_ptr<states::MobState>& set_state(std::shared_ptr<states::MobState> value);

    void update(double dt) override;
};

}  // namespace game::mobs
