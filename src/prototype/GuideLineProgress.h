#pragma once

#include <vector>

#include "game/LevelComplete.h"
#include "game/ResourceDisplay.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/serialize/ReflectFwd.h"
#include "prototype/GuidanceLine.h"

namespace GuidanceLine {

/// Shows the guide line's progress on screen: the counter counts the checkpoints passed, an
/// icon flying from each one as it is consumed, and the banner pops up (with its title) once the
/// line reaches its end.
class GuideLineProgress : public engine::Component {
public:
    engine::Ref<GuidanceLine> guideLine;
    engine::Ref<NewGame::ResourceDisplay> counter;
    engine::Ref<Brisquel::HyperCasual::LevelComplete> banner;
    engine::Ref<engine::GameObject> bannerTitle;  // shown with the banner; optional

    int Consumed() const { return consumed_; }
    bool BannerShown() const { return bannerShown_; }

    static void Reflect(engine::Reflector<GuideLineProgress>& r);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void CountConsumed();

    std::vector<engine::Ref<engine::Transform>> ahead_;  // the checkpoints not yet consumed
    int consumed_ = 0;
    bool bannerShown_ = false;
};

}  // namespace GuidanceLine
