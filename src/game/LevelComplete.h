#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"
#include "platform/ui/Image.h"

namespace Brisquel::HyperCasual {

/// A level-complete banner driven by code: the main picture pops up from nothing to full size
/// while the back picture (a glow behind it) grows a little past full size and fades out. Every
/// quantity closes the same fraction of its distance per second whatever the frame rate.
class LevelComplete : public engine::Component {
public:
    bool autoUpdate = true;
    bool animationEnabled = true;
    float mainScaleSpeed = 16;
    float backScaleSpeed = 12;
    float backMaxScale = 1.2f;
    float backAlphaDecaySpeed = 4;
    engine::Ref<engine::Image> back;
    engine::Ref<engine::Image> main;

    void Show();
    void Hide();
    void SetEnableAnimation(bool enabled) { animationEnabled = enabled; }
    /// One step of the pop-up, `deltaTime` seconds long.
    void ManualUpdate(float deltaTime);

    static void Reflect(engine::Reflector<LevelComplete>& r);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Brisquel::HyperCasual
